// What the report tests add to the cash fixture: a table made to vanish
// and come back, so that a statement of the report fails, and the printed
// page of a report built on the fixture's goods and tax rates.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/prnmgr.h"
#include "tests/cash/cash_server_fixture.h"

namespace krx {

// Renamed by the server's administrator in the fixture's database.
inline void Rename(const std::string& from, const std::string& to) {
  const std::string db = "`" + ServerEnvironment::name + "`.";
  const std::string sql = "RENAME TABLE " + db + from + " TO " + db + to;
  ASSERT_EQ(mysql_query(ServerEnvironment::root(), sql.c_str()), 0) << mysql_error(ServerEnvironment::root());
}

// Goods G1 and G2 and the rates 23% and 8%, the display in code page 852.
class ReportsTest : public CashServerTest {
 protected:
  void SetUp() override {
    CashServerTest::SetUp();
    saved_ = gEncoding;
    gEncoding = encoding::kLatin2;
    FillFrameChars(encoding::kLatin2, false);
    v_ = std::string(1, static_cast<char>(FrameChars[frame::kVLine]));
    for (const char* sql : {"DELETE FROM Odb", "DELETE FROM Dost", "DELETE FROM Paragon", "DELETE FROM WZH",
                            "DELETE FROM WZ", "DELETE FROM PZ", "DELETE FROM US", "DELETE FROM Magazyn",
                            "DELETE FROM StVAT", "INSERT INTO StVAT (ID,Nazwa,Procent) VALUES (1,'23',23),(2,'8',8)",
                            "INSERT INTO Magazyn (ID,Nazwa,Il_Jedn,Filia_ID) VALUES (1,'G1','szt',1),(2,'G2','kg',1)"}) {
      ASSERT_TRUE(Run(sql)) << sql;
    }
  }

  void TearDown() override {
    gEncoding = saved_;
    FillFrameChars(gEncoding, false);
  }

  // The page written by `compose`, which must succeed.
  template <class Compose>
  std::string Page(Compose compose) {
    auto* report = new TPrnMgr("./cfg", dir_.path().c_str());
    const bool built = compose(report);
    const std::string file = (dir_.path() / "page.txt").string();
    if (built) {
      EXPECT_TRUE(report->WriteFile(file.c_str()));
    }
    report->DisposeObject(report);
    if (!built) return "<nothing>";
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string v_;

 private:
  unsigned char saved_ = 0;
  TempDir dir_;
};

inline bool Contains(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

}  // namespace krx
