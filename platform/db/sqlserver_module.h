// The SQL Server client is a module of its own (libhr_sqlserver.so, FreeTDS
// and the TLS and Kerberos libraries it needs), loaded with dlopen on the
// first SQL Server connection, so a program on the embedded engine never
// loads it. The database layer and the module meet at one C entry point.
#pragma once

#include "platform/db/engine.h"

#define HR_SQLSERVER_EXPORT __attribute__((visibility("default")))

// Signs in and gives a connection the caller owns; throws DbError.
extern "C" HR_SQLSERVER_EXPORT hr::db::Connection* hr_sqlserver_open(const hr::db::ConnectionSpec& spec,
                                                                     int timeoutSeconds);
using HrSqlServerOpen = decltype(&hr_sqlserver_open);
