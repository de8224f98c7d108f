// Loopback addresses for tests of the SQL Server engine, which cannot have
// a real server here.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace hr::db::testing {

// A TCP socket bound to a free loopback port, and that port.
inline int boundLoopbackSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A loopback port that nothing listens on: bound, read back, released.
inline int freeLoopbackPort() {
  int port = 0;
  close(boundLoopbackSocket(port));
  return port;
}

// SQL Server's "host,port" for that port.
inline std::string deadServer() { return "127.0.0.1," + std::to_string(freeLoopbackPort()); }

}  // namespace hr::db::testing
