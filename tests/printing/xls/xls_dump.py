#!/usr/bin/python3
"""Prints what xlrd reads from an .xls file, one fact per line, for the printing tests.

sheet <index> <name>
cell <sheet> <row> <col> <type> <value> | font=<name>,<height>,b<bold>,i<italic>,u<underline>,c<colour> h=<align> v=<align> wrap=<0|1>
merge <sheet> <first row> <last row> <first col> <last col>     (inclusive)
border <sheet> <row> <col> l<style> t<style> r<style> b<style> c<left colour>     (cells with lines only)
colwidth <sheet> <col> <width in 1/256 character>
rowheight <sheet> <row> <height in twips>
"""
import sys
import xlrd

TYPES = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_BLANK: "blank"}


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    out = []
    for si in range(book.nsheets):
        sh = book.sheet_by_index(si)
        out.append("sheet %d %s" % (si, sh.name))
        for r in range(sh.nrows):
            for c in range(sh.row_len(r)):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                f = book.font_list[xf.font_index]
                value = repr(cell.value) if cell.ctype == xlrd.XL_CELL_NUMBER else cell.value
                out.append("cell %d %d %d %s %s | font=%s,%d,b%d,i%d,u%d,c%d h=%d v=%d wrap=%d" % (
                    si, r, c, TYPES.get(cell.ctype, str(cell.ctype)), value, f.name, f.height, f.bold,
                    f.italic, f.underline_type, f.colour_index, xf.alignment.hor_align,
                    xf.alignment.vert_align, xf.alignment.text_wrapped))
                b = xf.border
                if b.left_line_style or b.top_line_style or b.right_line_style or b.bottom_line_style:
                    out.append("border %d %d %d l%d t%d r%d b%d c%d" % (
                        si, r, c, b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style,
                        b.left_colour_index))
        for (r1, r2, c1, c2) in sh.merged_cells:
            out.append("merge %d %d %d %d %d" % (si, r1, r2 - 1, c1, c2 - 1))
        for c in sorted(sh.colinfo_map):
            out.append("colwidth %d %d %d" % (si, c, sh.colinfo_map[c].width))
        for r in sorted(sh.rowinfo_map):
            ri = sh.rowinfo_map[r]
            if not ri.has_default_height:
                out.append("rowheight %d %d %d" % (si, r, ri.height))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
