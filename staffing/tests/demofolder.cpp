// Everything these tests used from here lives in database/testsupport.
#include "staffing/tests/demofolder.h"
