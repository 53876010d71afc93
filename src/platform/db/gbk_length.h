#pragma once

#include <QString>

namespace db {

// Length of a text in bytes of its GBK form (ASCII 1, a Chinese character 2),
// as the program's length limits and text layouts count it. A character GBK
// cannot hold counts as GBK would count it if it could.
int gbk_length(const QString& text);

}  // namespace db
