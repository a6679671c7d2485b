# A 20-line receipt through the fiscal printer driver against the stand-in
# answering 5 ms late; prints the time per exchange against its 50 ms target.
krx_add_bench(fiscal_receipt
  SOURCES fiscal_receipt.cpp
  LIBS krx_fiscal krx_fiscal_standin_fixture)
