# Writes a workbook with Debian's xlwt (an independent writer) for the reader
# tests. Sheet1: a header row, then rows of every kind of cell xlwt writes;
# Sheet2 holds a cell of its own.
import sys

import xlwt

path = sys.argv[1]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
header = ["参赛编号", "姓名", "整数", "实数", "大数", "空", "真假", "公式", "长文"]
for c, h in enumerate(header):
    sheet.write(0, c, h)
long_text = "长" * 5000 + "x"
rows = [
    ["110101200001011234", "张三", 7, 2.5, 123456789012.0, None, True, xlwt.Formula("1+2"), long_text],
    ["0001", "O'Brien \"q\"", -3, -0.125, 1e300, None, False, None, "2017-9-1"],
]
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v is None:
            sheet.write(r, c, "", xlwt.easyxf("font: bold on"))  # a formatted blank cell
        else:
            sheet.write(r, c, v)
# Many distinct texts so the shared-string table runs on over CONTINUE records.
for r in range(3, 3 + 1500):
    sheet.write(r, 0, "编号%05d" % r)
    sheet.write(r, 2, r)
book.add_sheet("Sheet2").write(0, 0, "second")
book.save(path)
