/*
 * Runs the Python SMTP script as a child process and turns the JSON lines it writes on stdout into
 * C++ values. The first line gives the port and the CA file paths; each later line is the record
 * of one finished connection, which next() reads in order and copies into an SmtpSession. Binary
 * fields arrive as base64, and all servers in one program share a single certificate folder.
 */
#include "platform/mail/testsupport/smtpserver.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifndef HR_MAIL_TEST_SERVER
#error "HR_MAIL_TEST_SERVER must name smtp_server.py"
#endif

namespace hr::mail::testing {

namespace {

std::string python() {
  // The distribution's interpreter carries python3-aiosmtpd.
  if (std::filesystem::exists("/usr/bin/python3")) return "/usr/bin/python3";
  return "python3";
}

// Both statics live until the program exits, so every server in the program uses the same folder,
// which QTemporaryDir removes at exit.
const QString& certificateFolder() {
  static QTemporaryDir dir;
  static QString path = dir.path() + "/certs";
  return path;
}

// A missing or non-string field reads as empty, so a record without "mechanism" gives "".
std::string text(const QJsonValue& v) { return v.isString() ? v.toString().toStdString() : std::string(); }
std::string bytes(const QJsonValue& v) {
  QByteArray b = QByteArray::fromBase64(v.toString().toLatin1());
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Blocks until a whole line is available, waiting up to a minute for each chunk; stderr is
// included in the error so a failed script explains itself.
QJsonObject readLine(QProcess& p) {
  while (!p.canReadLine()) {
    if (!p.waitForReadyRead(60000))
      throw std::runtime_error("the loopback SMTP server gave nothing: " +
                               p.readAllStandardError().toStdString());
  }
  QByteArray line = p.readLine();
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(line, &error);
  if (!doc.isObject()) throw std::runtime_error("the loopback SMTP server wrote: " + line.toStdString());
  return doc.object();
}

}  // namespace

bool SmtpSession::sent(const std::string& verb) const {
  return std::find(commands.begin(), commands.end(), verb) != commands.end();
}

struct SmtpTestServer::Impl {
  QProcess process;
};

SmtpTestServer::SmtpTestServer(Options options) : impl_(std::make_unique<Impl>()) {
  // Options that are left empty are not passed at all, so the script applies its own defaults for
  // them.
  QStringList args{HR_MAIL_TEST_SERVER, "--dir", certificateFolder(), "--tls",
                   QString::fromStdString(options.tls)};
  if (!options.user.empty()) args << "--user" << QString::fromStdString(options.user);
  if (!options.password.empty()) args << "--password" << QString::fromStdString(options.password);
  for (const auto& r : options.reject) args << "--reject" << QString::fromStdString(r);
  if (options.ntlm) args << "--ntlm";
  impl_->process.setProgram(QString::fromStdString(python()));
  impl_->process.setArguments(args);
  impl_->process.start();
  if (!impl_->process.waitForStarted(60000))
    throw std::runtime_error("the loopback SMTP server did not start");
  // The constructor does not return until the script has reported its port, so port() is valid as
  // soon as the object exists.
  QJsonObject first = readLine(impl_->process);
  port_ = first.value("port").toInt();
  ca_ = text(first.value("ca"));
  otherCa_ = text(first.value("other_ca"));
}

SmtpTestServer::~SmtpTestServer() {
  impl_->process.closeWriteChannel();
  // Closing stdin tells the script to stop; if it is still running after ten seconds it is killed.
  if (!impl_->process.waitForFinished(10000)) {
    impl_->process.kill();
    impl_->process.waitForFinished(10000);
  }
}

SmtpSession SmtpTestServer::next() {
  QJsonObject o = readLine(impl_->process);
  SmtpSession s;
  for (const auto& c : o.value("commands").toArray()) s.commands.push_back(c.toString().toStdString());
  s.tls = o.value("tls").toBool();
  s.tlsMode = text(o.value("tls_mode"));
  s.mechanism = text(o.value("mechanism"));
  s.login = text(o.value("login"));
  s.password = text(o.value("password"));
  s.authOverTls = o.value("auth_tls").toBool();
  s.authenticated = o.value("authenticated").toBool();
  s.mailFrom = text(o.value("mail_from"));
  for (const auto& r : o.value("rcpt").toArray()) s.rcpt.push_back(r.toString().toStdString());
  s.data = bytes(o.value("data"));
  s.subject = text(o.value("subject"));
  s.from = text(o.value("from"));
  s.to = text(o.value("to"));
  s.contentType = text(o.value("content_type"));
  for (const auto& pv : o.value("parts").toArray()) {
    QJsonObject p = pv.toObject();
    s.parts.push_back({text(p.value("type")), text(p.value("charset")), text(p.value("filename")),
                       bytes(p.value("payload"))});
  }
  s.silent = o.value("silent").toBool();
  for (const auto& t : o.value("ntlm_types").toArray()) s.ntlmMessages.push_back(t.toInt());
  return s;
}

void useCa(const std::string& caFile) { setenv("HR_MAIL_CA_FILE", caFile.c_str(), 1); }

// Port 0 lets the system pick a free port. After close() nothing listens on it, so a connection
// there is refused.
int closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  int port = probe.serverPort();
  probe.close();
  return port;
}

}  // namespace hr::mail::testing
