/*
 * Handles the start-up database work of the cost-centre portal. It builds the connection string,
 * registers the 'CC' rights model once, and finds a user's stored password. It then loads the
 * user's rights; CargaDerechos runs the query from ConsultaDerechos, and its cEmpresas is the list
 * that FiltroEmpresas turns into a WHERE clause. It also runs the one-time set-up script.
 */
#include "cost_centre/acceso.h"

#include <cctype>

#include "common/actualiza.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace kolvane {

// Server, database, user and password are trimmed and passed through connectionValue. The provider
// is used exactly as given.
std::string CadenaConexion(const Conexion& c) {
  // Values quoted as OLE DB reads them: a password holding ';' stays one.
  std::string head = "provider=" + c.provider + "; OLE DB Services = -2; server=" +
                     hr::db::connectionValue(hr::AllTrim(c.server)) +
                     ";database=" + hr::db::connectionValue(hr::AllTrim(c.database));
  // With Windows sign-in the string ends here, so no uid or pwd is sent.
  if (c.autoWin) return head + "; Trusted_Connection=yes";
  return head + ";uid=" + hr::db::connectionValue(hr::AllTrim(c.usuario)) +
         ";pwd=" + hr::db::connectionValue(hr::AllTrim(c.passw));
}

std::vector<std::string> SentenciasDerechos() {
  std::vector<std::string> out = {
      "INSERT INTO [sistema]([sistema], [Nombre]) VALUES('CC', 'PORTAL P/CAPTURA POR CENTRO DE "
      "COSTOS')"};
  const std::pair<const char*, const char*> functions[] = {
      {"A", "Captura de percepciones"},
      {"B", "Captura de deducciones"},
      {"C", "Generar reportes y disco de pago"},
      {"D", "Incorporar incidencias en nómina"},
      {"E", "Configurar conceptos de captura"}};
  // Each function row ties a letter A to E to system 'CC'.
  for (const auto& [letter, text] : functions)
    out.push_back(std::string("insert into funciones values ('CC', '") + letter + "', '" + text +
                  "') ");
  const std::tuple<const char*, const char*, const char*> options[] = {
      {"A1", "A", "Registrar percepciones"},
      {"A3", "A", "Eliminar percepciones"},
      {"B1", "B", "Registrar deducciones"},
      {"B3", "B", "Eliminar deducciones"},
      {"C1", "C", "Imprimir pre-nómina para adelantos"},
      {"C2", "C", "Imprimir reporte de validación de pre-nómina"},
      {"C3", "C", "Generar disquete de enlace bancario"},
      {"D1", "D", "Importar incidencias a nómina"},
      {"E1", "E", "Configurar conceptos de captura"}};
  // Each option names the function letter it belongs to.
  for (const auto& [option, letter, text] : options)
    out.push_back(std::string("insert into opciones values ('") + option + "','CC', '" + letter +
                  "', '" + text + "') ");
  // The profile must be inserted before the next two statements, because both find its idperfil by
  // this exact description.
  out.push_back(
      "insert into perfiles(descripcion,sistema,empresas,nomina,actualizar,sueldo) values ('Admon "
      "de portal captura/CC','CC','{}','{}','S','N') ");
  out.push_back(
      "insert into perfil_usuarios Select idperfil, 'Administrador' from perfiles where "
      "descripcion='Admon de portal captura/CC' ");
  // Grants the profile every 'CC' option inserted above, so this statement must come after the
  // options.
  out.push_back(
      "insert into perfil_funcion Select funcion,opcion,(Select idperfil from perfiles where "
      "descripcion='Admon de portal captura/CC') from opciones where sistema='CC' ");
  return out;
}

bool RegistraDerechos(Db& db) {
  // An existing 'CC' row means the model is already there; nothing runs.
  if (db.First("Select * from sistema where sistema='CC'")) return false;
  auto& cn = db.connection();
  cn.BeginTrans();
  try {
    for (const auto& sql : SentenciasDerechos()) db.Run(sql);
    cn.CommitTrans();
  } catch (...) {
    try {
      // The rollback is guarded so that the original exception, not a rollback error, is the one
      // rethrown.
      cn.RollbackTrans();
    } catch (const hr::ado::AdoError&) {
      // Already ended by the failure; the first error is the one shown.
    }
    throw;
  }
  return true;
}

std::optional<std::string> PasswordUsuario(Db& db, std::string_view usuario, hr::Date hoy) {
  // Expiration is compared as the DtoS text of the day, and the user name goes through Txt. Only
  // the first matching row is used, and column 1 holds the password.
  auto row = db.First("Select usuario,password from usuarios where expiracion>='" +
                      hr::DtoS(hoy) + "' and usuario =" + Txt(usuario));
  if (!row) return std::nullopt;
  return (*row)[1].asText();
}

std::string ConsultaDerechos(std::string_view usuario) {
  return "Select c.usuario,d.password,d.expiracion,a.funcion,a.opcion,a.idperfil,b.sistema, "
         "b.empresas, b.nomina, b.actualizar, b.sueldo,getdate() as fecha  ,(Select "
         "count(x.centro) from perfil_centro as x where x.idperfil=a.idperfil)  from "
         "perfil_funcion as a  left join perfiles        as b on a.idperfil=b.idperfil  left join "
         "perfil_usuarios as c on a.idperfil=c.idperfil  left join usuarios as d on "
         "c.usuario=d.usuario  Where sistema='CC' and c.usuario= " +
         Txt(usuario) + " Order by a.Funcion,a.opcion";
}

Derechos CargaDerechos(Db& db, std::string_view usuario) {
  Derechos d;
  std::string letters = "{", options = "{";
  // Each function letter is added once and each option once per row. For example, rows (A,A1),
  // (A,A3), (B,B1) give cOpciones "{,A,B}" and cOpc "{,A1,A3,B1}". The companies, profile and
  // centre count are taken from the last row. With no rows, every field keeps its default.
  for (const auto& r : db.Rows(ConsultaDerechos(usuario))) {
    std::string letter = hr::AllTrim(r[3].asText());
    if (letters.find(letter) == std::string::npos) letters += "," + letter;
    options += "," + hr::AllTrim(r[4].asText());
    d.cEmpresas = hr::AllTrim(r[7].asText());
    d.perfil = static_cast<int>(r[5].asInt());
    d.nCentros = static_cast<int>(r[12].asInt());
  }
  d.cOpciones = letters + "}";
  d.cOpc = options + "}";
  return d;
}

std::string FiltroEmpresas(std::string_view cEmpresas) {
  if (cEmpresas.empty()) return "";
  std::vector<std::string> numbers;
  std::string digits;
  // The extra comma flushes the last run of digits. For example, "{1,2}" gives the numbers 1 and 2
  // and the result " Where empresa in (1,2)". Braces, spaces and other characters only separate
  // numbers.
  for (char c : std::string(cEmpresas) + ",") {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (!digits.empty()) {
      numbers.push_back(digits);
      digits.clear();
    }
  }
  // A non-empty list that holds no digits gives " ", which callers treat like "" as every company.
  if (numbers.empty()) return " ";
  std::string out = " Where empresa in (";
  for (size_t i = 0; i < numbers.size(); ++i) out += (i ? "," : "") + numbers[i];
  return out + ")";
}

bool EjecutaScript(Db& db) {
  // The script runs only while the table Kolvane_conf does not exist, so a completed set-up is not
  // repeated.
  if (db.First("Select * from sysobjects where name=N'Kolvane_conf' and type='U'")) return false;
  const std::string file = "Kolvane.DLL";
  auto content = hr::os::readFile(file);
  if (!content) return false;
  // Batches are split with lines cut at 850 characters. A batch that throws stops here, before the
  // file is erased.
  for (const auto& batch : hr::common::splitScriptBatches(*content, 850).batches) db.Run(batch);
  std::string here = hr::os::driveForm(hr::os::currentFolder());
  // rfind at position 0 is a prefix test, so the file is kept when the current folder starts with
  // that path.
  if (here.rfind("C:\\desarrollo\\Kolvane", 0) != 0) hr::os::FErase(file);
  return true;
}

}  // namespace kolvane
