# Prints a workbook as JSON, read by Debian's xlrd (a reader written by no one
# here): sheets, cells with their kinds, column widths, row heights and the
# font and alignment of every cell (left out with --no-formats).
import json
import sys

import xlrd


def main(path, with_formats):
    try:
        book = xlrd.open_workbook(path, formatting_info=True)
    except Exception:  # a workbook without formats of its own
        book = xlrd.open_workbook(path)
    out = {"codepage": book.codepage, "sheets": []}
    for s in book.sheets():
        cells, formats = [], []
        for r in range(s.nrows):
            cells.append([[c.ctype, c.value] for c in s.row(r)])
            row_formats = []
            for c in range(s.ncols if with_formats and book.xf_list else 0):
                index = s.cell_xf_index(r, c)
                if index >= len(book.xf_list):  # padding of a short row
                    row_formats.append(None)
                    continue
                xf = book.xf_list[index]
                font = book.font_list[xf.font_index]
                row_formats.append({"font": font.name, "height": font.height, "charset": font.character_set,
                                    "bold": bool(font.bold), "halign": xf.alignment.hor_align,
                                    "valign": xf.alignment.vert_align})
            formats.append(row_formats)
        out["sheets"].append({
            "name": s.name,
            "nrows": s.nrows,
            "ncols": s.ncols,
            "selected": bool(s.sheet_selected),
            "cells": cells,
            "formats": formats,
            "widths": {str(k): v.width for k, v in getattr(s, "colinfo_map", {}).items()},
            "defcolwidth": s.defcolwidth,
            "default_row_height": s.default_row_height,
            "row_heights": {str(k): v.height for k, v in getattr(s, "rowinfo_map", {}).items()},
        })
    json.dump(out, sys.stdout, ensure_ascii=False)


main(sys.argv[-1], "--no-formats" not in sys.argv)
