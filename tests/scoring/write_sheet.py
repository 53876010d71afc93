# Writes a workbook with Debian's xlwt (an independent writer): argv[1] the
# path, argv[2] a JSON object {"sheet": name, "rows": [[cell, ...], ...]}
# where a cell is a text, a number or null (no cell).
import json
import sys

import xlwt

layout = json.loads(sys.argv[2])
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet(layout.get("sheet", "Sheet1"))
for r, row in enumerate(layout["rows"]):
    for c, v in enumerate(row):
        if v is not None:
            sheet.write(r, c, v)
book.save(sys.argv[1])
