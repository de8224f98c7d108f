// A large company for benchmarks: N invented employees over ten cost
// centres with a year of fortnightly payroll movements.
#pragma once

#include "platform/db/engine.h"

namespace hr::database {

inline constexpr int kBigCompany = 9;

// Adds company kBigCompany with its catalogues, employees and last year's
// closed fortnights with perceptions and deductions. Needs the schema;
// company kBigCompany must not exist yet.
void addBigCompany(hr::db::Connection& db, int employees);

}  // namespace hr::database
