#include "printing/print_setup.h"

namespace printing {

void prepare_print(print::PrintTable& table, PrintMargins margins, int rows_per_page) {
    using S = print::PrintPageSetup;
    print::PrintTable::reset_print_tables();
    S setup = table.get_page_setup();
    setup[S::kPaper] = S::kPaperA4;
    setup[S::kOrientation] = 0;
    setup[S::kMarginLeft] = margins.left;
    setup[S::kMarginTop] = margins.top;
    setup[S::kMarginRight] = margins.right;
    setup[S::kMarginBottom] = margins.bottom;
    setup[S::kFitting] = S::kFitPage;
    setup[S::kPlacement] = 0;
    setup[S::kRowsPerPage] = rows_per_page;
    setup[S::kQuality] = -2;
    table.set_page_setup(setup);
    table.clear_table(0, 0);
}

}  // namespace printing
