#include "bench/pz_bench.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "app/db/sql.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"

namespace krx::bench {

PzBenchCompany::PzBenchCompany() {
  setenv("HOME", home_.path().c_str(), 1);
  ConnectProgram(db_.name());
  Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala')");
  Sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje')");
  Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23)");
  Sql("INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'przelew','N')");
  Sql("INSERT INTO Dost (ID,Nazwa) VALUES (1,'Hurtownia')");
  conf_ = std::make_unique<TConf>(TRectangle(0, 22, 79, 23));
  conf_->warehouse_id = 1;
  conf_->warehouse_symbol = "M1";
  gConf = conf_.get();
}

PzBenchCompany::~PzBenchCompany() {
  gConf = nullptr;
  ProgramConnection().Close();
}

void PzBenchCompany::Sql(const std::string& statement) {
  SqlStatement sql(ProgramConnection());
  sql.Raw(statement);
  if (!ProgramConnection().Execute(sql, {"bench", __LINE__})) throw std::runtime_error("failed: " + statement);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace krx::bench
