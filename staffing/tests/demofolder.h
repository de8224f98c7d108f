// A demo folder of the program for one test: the shared helper of
// database/testsupport under the names the program's tests use.
#pragma once

#include "database/testsupport/demofolder.h"

namespace staffing::test {

using hr::database::test::DemoFolder;
using hr::database::test::ymd;

}  // namespace staffing::test
