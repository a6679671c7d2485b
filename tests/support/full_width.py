"""Texts that fill their table columns to the full width of the stored
column (bazy/mg), Polish letters included, as tests/support/full_width.h
has them for the C++ tests; and where a screen row's column lines stand.

    import full_width
    co.sql(full_width.goods_sql(warehouse_id, stock=5))
    row = full_width.row_under_header(self, s.screen_text(), ("GRUPA", "NAZWA"), full_width.NAME[:40])
"""

CODE = "CEM-II-B-S-42.5R-25K"                                            # Magazyn.Kod, 20
CATEGORY = "Materiały budowlane wykończeni"                              # Kategoria.Nazwa, 30
UNIT = "opakowanie"                                                      # Il_Jedn, 10
NAME = "Cement portlandzki CEM II/B-S 42,5 R workowany 25 kg paletaż"    # Magazyn.Nazwa, 60


def goods_sql(warehouse_id, stock=0, vat_id=None):
    """A category and a goods card of `warehouse_id` whose texts fill their
    columns; the card takes the first VAT rate unless `vat_id` is given."""
    vat = str(vat_id) if vat_id is not None else "(SELECT MIN(ID) FROM StVAT)"
    return ("INSERT INTO Kategoria (Nazwa) VALUES ('%s');"
            "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Cena,Stan,Filia_ID) "
            "VALUES ('%s','%s',LAST_INSERT_ID(),%s,'%s',12.5,%s,%s);"
            % (CATEGORY, CODE, NAME, vat, UNIT, stock, warehouse_id))


def bars(line, bar="│"):
    """The columns of `line` that hold a vertical line."""
    return [i for i, ch in enumerate(line) if ch == bar]


def row_under_header(t, screen_text, header_words, row_text):
    """The screen line holding `row_text`, checked (on the TestCase `t`) to
    have its vertical lines where the line holding every one of
    `header_words` has them."""
    lines = screen_text.splitlines()
    header = next(line for line in lines if all(word in line for word in header_words))
    row = next(line for line in lines if row_text in line)
    t.assertEqual(bars(row), bars(header), "\n" + header + "\n" + row)
    return row
