// Loopback addresses for tests of the SQL Server engine, which cannot have
// a real server here.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace hr::db::testing {

// A loopback port that nothing listens on: bound, read back, released.
inline int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// SQL Server's "host,port" for that port.
inline std::string deadServer() { return "127.0.0.1," + std::to_string(freeLoopbackPort()); }

}  // namespace hr::db::testing
