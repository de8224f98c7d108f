// TEnviaMail against a loopback SMTP server (aiosmtpd), with the mail
// settings row on the demo database and the log in the program's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <functional>
#include <regex>

#include "common/mailsettings.h"
#include "employer_portal/output/tenviamail.h"
#include "employer_portal/shell/tfrmmainmaster.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/kit/application.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/tests/otherprogram.h"
#include "platform/mail/testsupport/smtpserver.h"
#include "platform/report/preview.h"
#include "platform/report/reportmanager.h"
#include "platform/report/tests/fixtures.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::mail::testing::SmtpSession;
using hr::mail::testing::SmtpTestServer;

// The application's directory is pointed at the demo folder, so EnvioMail.log is written and read
// there. TearDown puts the old directory back.
class EnviaMail : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    oldDir_ = hr::kit::App().cDirectory;
    hr::kit::App().cDirectory = folder.path().string();
  }
  void TearDown() override { hr::kit::App().cDirectory = oldDir_; }

  // Stores the settings row as the settings window does (password scrambled).
  void store(hr::common::MailSettings s) {
    s.mail_pwd = hr::common::mailPasswordToStore(s.mail_pwd).text;
    folder.exec(hr::common::updateConfiguraMailSql(s));
  }
  // Settings for the loopback server on the given port with AUTH LOGIN and no SSL or TLS. The
  // quote inside the password has to survive the SQL row, the reload and the SMTP login.
  hr::common::MailSettings settings(int port, const std::string& copy = "No") {
    hr::common::MailSettings s;
    s.ServidorMail = "127.0.0.1";
    s.Mail = "nomina@empresa.example";
    s.Puerto = std::to_string(port);
    s.ConCopiaPara = copy;
    s.mail_user = "nomina";
    s.mail_pwd = "s3cr'eto";
    s.autenticacion = "Si";
    s.tipoAutenticacion = "AUTH LOGIN";
    s.SSL = "No";
    s.TSL = "No";
    return s;
  }
  std::string log() {
    // Read in binary, so the "\r\n" line ends stay in the text that is checked.
    std::ifstream in(folder.path() / "EnvioMail.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Builds a new sender from the stored row and expects the load to succeed. It then gives the
  // sender a subject and the employee's address.
  std::unique_ptr<TEnviaMail> loaded() {
    auto m = std::make_unique<TEnviaMail>();
    EXPECT_TRUE(m->CargaConfiguracionMail());
    m->titulo = "Recibo de nomina";
    m->correoDeEmpleado = "ana@empleado.example";
    return m;
  }

  test::PortalFolder folder;
  hr::kit::TestDriver driver;
  std::string oldDir_;
};

// Constructing the sender creates the log even when nothing is sent. With no settings row the load
// still succeeds, but it gives port "0" and an empty sender address, which ValidaDatosServidor
// rejects.
TEST_F(EnviaMail, WithoutSettingsNothingIsValidAndTheLogExists) {
  TEnviaMail m;
  EXPECT_TRUE(fs::exists(folder.path() / "EnvioMail.log"));
  EXPECT_TRUE(m.CargaConfiguracionMail());
  EXPECT_EQ(m.Puerto, "0");
  EXPECT_EQ(m.Mail, "");
  EXPECT_FALSE(m.ValidaDatosServidor());
  EXPECT_EQ(log(), "");
}

TEST_F(EnviaMail, CopyToTheSenderAttachmentsAndTheTypedPassword) {
  // The server takes no TLS and accepts the user and password from settings().
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  store(settings(server.port(), "Si"));
  // The length is given explicitly, so all 12 bytes are written, including the 0x01, 0x02 and 0xff
  // after the header. The payload is compared byte for byte.
  folder.write("recibo.pdf", std::string("%PDF-1.4\n\x01\x02\xff", 12));
  folder.write("recibo.xml", "<cfdi:Comprobante Total=\"1500.00\"/>");
  auto m = loaded();
  EXPECT_EQ(m->mail_pwd, "s3cr'eto");
  EXPECT_TRUE(m->ValidaDatosServidor());
  m->TextoMail = "Estimada Ana:\nSu recibo.";
  m->AddAttach((folder.path() / "recibo.pdf").string());
  m->AddAttach((folder.path() / "recibo.xml").string());
  m->EnviaMail();
  SmtpSession s = server.next();
  EXPECT_EQ(s.mailFrom, "nomina@empresa.example");
  // With copy "Si" the sender's own address is the first recipient and the employee's comes
  // second.
  EXPECT_EQ(s.rcpt, (std::vector<std::string>{"nomina@empresa.example", "ana@empleado.example"}));
  EXPECT_EQ(s.password, "s3cr'eto");
  EXPECT_EQ(s.subject, "Recibo de nomina");
  // The body plus the two attachments, in the order they were added.
  ASSERT_EQ(s.parts.size(), 3u);
  EXPECT_EQ(s.parts[1].filename, "recibo.pdf");
  EXPECT_EQ(s.parts[1].payload, std::string("%PDF-1.4\n\x01\x02\xff", 12));
  EXPECT_EQ(s.parts[2].payload, "<cfdi:Comprobante Total=\"1500.00\"/>");
  // The whole log must be exactly one line: an 8-digit date, the time, the address, "Enviado" and
  // CRLF.
  std::regex line(R"(\d{8} \d\d:\d\d:\d\d ana@empleado\.example Enviado \r\n)");
  EXPECT_TRUE(std::regex_match(log(), line)) << log();
}

// Lower-case "si" sends no copy. With both SSL and TSL set to "Si" the sender upgrades with
// STARTTLS and logs in only after TLS is up.
TEST_F(EnviaMail, OnlyAnExactSiCopiesAndBothSecureFlagsMeanStartTls) {
  SmtpTestServer server({"starttls", "nomina", "s3cr'eto", {}});
  // Makes the client trust the test server's certificate authority.
  hr::mail::testing::useCa(server.caFile());
  hr::common::MailSettings s = settings(server.port(), "si");
  s.SSL = "Si";
  s.TSL = "Si";
  store(s);
  auto m = loaded();
  m->EnviaMail();
  SmtpSession got = server.next();
  EXPECT_EQ(got.rcpt, std::vector<std::string>{"ana@empleado.example"});
  EXPECT_EQ(got.tlsMode, "starttls");
  EXPECT_TRUE(got.authOverTls);
  EXPECT_NE(log().find("ana@empleado.example Enviado \r\n"), std::string::npos);
}

// Each case must leave exactly one log line. That line contains " No Enviado ", ends in CRLF and
// never contains the password.
TEST_F(EnviaMail, FailuresAreLoggedWithTheReason) {
  SmtpTestServer server({"starttls", "nomina", "s3cr'eto", {}});
  hr::mail::testing::useCa(server.caFile());
  struct Case {
    std::string what;
    std::function<void(hr::common::MailSettings&, TEnviaMail&)> set;
  };
  const Case cases[] = {
      {"missing attachment",
       [this](hr::common::MailSettings&, TEnviaMail& m) { m.AddAttach((folder.path() / "no.pdf").string()); }},
      {"line break in the address",
       [](hr::common::MailSettings&, TEnviaMail& m) { m.correoDeEmpleado = "ana@x.example\r\nRCPT TO:<b@x>"; }},
      {"AUTH MSN", [](hr::common::MailSettings& s, TEnviaMail&) { s.tipoAutenticacion = "AUTH MSN"; }},
  };
  for (const Case& c : cases) {
    // The log is removed every round, so the newline count covers only this case.
    fs::remove(folder.path() / "EnvioMail.log");
    hr::common::MailSettings s = settings(server.port());
    s.TSL = "Si";
    // Each case changes either the settings or a scratch sender. The sender is built only after
    // store, so the attachments and the address are copied from the scratch sender onto it.
    TEnviaMail probe;
    c.set(s, probe);
    store(s);
    auto m = loaded();
    for (const auto& a : probe.attachFiles) m->attachFiles.push_back(a);
    if (!probe.correoDeEmpleado.empty()) m->correoDeEmpleado = probe.correoDeEmpleado;
    m->EnviaMail();
    std::string text = log();
    EXPECT_NE(text.find(" No Enviado "), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.what;
    EXPECT_EQ(text.find("s3cr'eto"), std::string::npos) << c.what;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.what << ": " << text;
  }
}

// The text pdftotext reads from a PDF file.
std::string pdfText(const fs::path& pdf) { return hr::report::test::pdfText(pdf.string()); }

class TMainPrueba : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(400, 300);
    new hr::kit::TFolder(this, "oFolder");
  }
};

// The preview a page opens once the main window initialised: its PDF
// button saves the report, its mail button sends it through the portal's
// mail sender with the settings on the server.
class PreviewButtons : public EnviaMail {
 protected:
  void SetUp() override {
    EnviaMail::SetUp();
    // SetUp of the base fixture may have skipped. In that case no template is written and no
    // window is created.
    if (IsSkipped()) return;
    folder.write("FReports/Aviso.fr3",
                 R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="210" PaperHeight="100">
  <TfrxReportTitle Name="T" Top="0" Height="40">
    <TfrxMemoView Left="0" Top="0" Width="600" Height="20" Text="Aviso de [Nombre.Empresa]"/>
  </TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    auto* main = new TMainPrueba;
    main->New(&hr::kit::App());
    main->Show();
  }
  // Shows the report; the script runs in its preview.
  void preview(std::function<void(hr::report::TFrPreview&)> script) {
    // The script runs once the preview opens modally. The company name is passed as a quoted
    // expression, so the memo prints "Aviso de ACME DEL NORTE".
    driver.OnModal<hr::report::TFrPreview>(std::move(script));
    auto report = hr::report::CreateEngineReportManager();
    ASSERT_TRUE(report->LoadFromFile((folder.path() / "FReports/Aviso.fr3").string()));
    report->AddVariable("Quor", "Nombre.Empresa", hr::Value("'ACME DEL NORTE'"));
    EXPECT_TRUE(report->ShowReport());
    // Destroys the report only after ShowReport has returned, which is when the preview script has
    // already run.
    report->DestroyFR();
  }
};

TEST_F(PreviewButtons, ThePdfButtonSavesTheReport) {
  fs::path pdf = folder.path() / "aviso.pdf";
  preview([&](hr::report::TFrPreview& p) {
    EXPECT_TRUE(p.btnPdf->Visible());
    driver.AnswerFileSave(pdf.string());
    hr::kit::TestDriver::Click(*p.btnPdf);
  });
  EXPECT_NE(pdfText(pdf).find("Aviso de ACME DEL NORTE"), std::string::npos) << pdfText(pdf);
  EXPECT_TRUE(driver.Boxes().empty());
}

// Another program writes to the database while this one has exported a
// report to PDF through the file dialog, which listed the database's
// folder: neither loses a write, and each sees the other's.
TEST_F(PreviewButtons, ExportingToPdfBesideTheDatabaseLosesNoWriteOfAnotherProgram) {
  using hr::kit::testing::hrdbExec;
  // The folder's database file, which hrdbExec opens from a separate program. A count printed with
  // no column name comes back as "\n1\n".
  const fs::path db = folder.path() / "nomina.db";
  const fs::path pdf = folder.path() / "aviso.pdf";
  driver.ShowFileDialogs();
  preview([&](hr::report::TFrPreview& p) {
    driver.AnswerFileSave(pdf.string());
    hr::kit::TestDriver::Click(*p.btnPdf);
  });
  ASSERT_TRUE(fs::exists(pdf));
  const std::string logged = "select count(*) from bitacora where descripcion = 'otro programa'";
  EXPECT_EQ(hrdbExec(db, "insert into bitacora (empresa, descripcion) values (1, 'otro programa') " +
                             logged),
            "\n1\n");
  EXPECT_EQ(folder.text(logged), "1");
  // This program writes to the database, and the other program must read that write both before
  // and after this side disconnects.
  store(settings(2525));
  EXPECT_EQ(hrdbExec(db, "select puerto from configuracion_mail"), "puerto\n2525\n");
  folder.disconnect();
  EXPECT_EQ(hrdbExec(db, "select puerto from configuracion_mail"), "puerto\n2525\n");
  EXPECT_EQ(hrdbExec(db, logged), "\n1\n");
}

TEST_F(PreviewButtons, TheMailButtonSendsThePdfToTheTypedAddress) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  store(settings(server.port()));
  // The mail window gets an address and a subject, then Send. The PDF arrives as Aviso.pdf, named
  // after the template.
  driver.OnModal<hr::report::TFrCorreo>([](hr::report::TFrCorreo& c) {
    hr::kit::TestDriver::Type(*c.txtPara, "gerente@empresa.example");
    hr::kit::TestDriver::Type(*c.txtAsunto, "Aviso de marzo");
    hr::kit::TestDriver::Click(*c.btnEnviar);
  });
  preview([&](hr::report::TFrPreview& p) {
    EXPECT_TRUE(p.btnCorreo->Visible());
    hr::kit::TestDriver::Click(*p.btnCorreo);
  });
  SmtpSession s = server.next();
  EXPECT_EQ(s.rcpt, std::vector<std::string>{"gerente@empresa.example"});
  EXPECT_EQ(s.subject, "Aviso de marzo");
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[1].filename, "Aviso.pdf");
  fs::path got = folder.path() / "recibido.pdf";
  // Saves the attachment so pdfText can read it and show the report text that was sent.
  std::ofstream(got, std::ios::binary) << s.parts[1].payload;
  EXPECT_NE(pdfText(got).find("Aviso de ACME DEL NORTE"), std::string::npos);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Reporte enviado a gerente@empresa.example");
  EXPECT_NE(log().find("gerente@empresa.example Enviado \r\n"), std::string::npos) << log();
  // The preview and the mail window show their texts whole.
  EXPECT_EQ(driver.TextOverflowsSeen(), std::vector<std::string>{});
}

TEST_F(PreviewButtons, AMailThatCannotGoSaysWhy) {
  struct Case {
    std::string what, address, expected;
    bool stored;
  };
  // A port with no listener, so the "server down" case fails at connect.
  int closed = hr::mail::testing::closedPort();
  for (const Case& c : {Case{"no settings", "gerente@empresa.example",
                             "Faltan datos de configuración del mail de envío", false},
                        Case{"server down", "gerente@empresa.example", "", true}}) {
    // The row is deleted every round, so "no settings" really has none. The other case stores a
    // row that points at the closed port.
    folder.exec("delete from configuracion_mail");
    if (c.stored) store(settings(closed));
    driver.ClearBoxes();
    driver.OnModal<hr::report::TFrCorreo>([&](hr::report::TFrCorreo& w) {
      hr::kit::TestDriver::Type(*w.txtPara, c.address);
      hr::kit::TestDriver::Click(*w.btnEnviar);
    });
    preview([](hr::report::TFrPreview& p) { hr::kit::TestDriver::Click(*p.btnCorreo); });
    // Each failure gives one Stop box whose first line is fixed. Only the "no settings" case
    // checks its reason.
    ASSERT_EQ(driver.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop) << c.what;
    EXPECT_EQ(driver.Boxes()[0].text.rfind("No se pudo enviar el reporte.\n", 0), 0u)
        << c.what << ": " << driver.Boxes()[0].text;
    if (!c.expected.empty()) EXPECT_NE(driver.Boxes()[0].text.find(c.expected), std::string::npos);
  }
  // No address: the mail window says so and stays; Cancel sends nothing.
  driver.ClearBoxes();
  // Send with no address keeps the window open and only prompts. Cancel then closes it, so the
  // prompt is the only box.
  driver.OnModal<hr::report::TFrCorreo>([](hr::report::TFrCorreo& w) {
    hr::kit::TestDriver::Click(*w.btnEnviar);
    EXPECT_TRUE(w.IsOpen());
    hr::kit::TestDriver::Click(*w.btnCancelar);
  });
  preview([](hr::report::TFrPreview& p) { hr::kit::TestDriver::Click(*p.btnCorreo); });
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "Escriba la dirección de correo.");
}

}  // namespace
}  // namespace brisendal
