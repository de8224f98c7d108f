/*
 * Holds the user-facing texts of the preview, the mail dialog and the designer as a map from key
 * to text. The constructor fills the map from the built-in Spanish table. load reads an XML file
 * whose root element is idioma and whose texto children carry a clave attribute, and it overwrites
 * only the keys the file names. The whole file is parsed before any entry is applied, so a file
 * that fails part-way leaves the map unchanged. text returns a reference to the stored string, or
 * to a shared empty string for an unknown key.
 */
#include "platform/report/langres.h"

#include <QFile>
#include <QXmlStreamReader>

namespace hr::report {

namespace {

const std::pair<const char*, const char*> kBuiltIn[] = {
    {"preview.caption", "Vista previa"},
    {"preview.print", "Imprimir"},
    {"preview.pdf", "Exportar a PDF"},
    {"preview.zoomin", "Acercar"},
    {"preview.zoomout", "Alejar"},
    {"preview.fitwidth", "Ancho de página"},
    {"preview.close", "Cerrar"},
    {"preview.pages", "Páginas"},
    {"preview.pdffilter", "Archivos PDF (*.pdf)"},
    {"preview.error", "Error"},
    {"preview.nowarnings", "La plantilla se imprime completa"},
    {"preview.mail", "Enviar por correo"},
    {"preview.mailsent", "Reporte enviado a"},
    {"preview.mailfailed", "No se pudo enviar el reporte."},
    {"mail.caption", "Enviar reporte por correo"},
    {"mail.to", "Para:"},
    {"mail.subject", "Asunto:"},
    {"mail.send", "Enviar"},
    {"mail.cancel", "Cancelar"},
    {"mail.noaddress", "Escriba la dirección de correo."},
    {"designer.caption", "Diseñador de reportes"},
    {"designer.datasets", "Datos"},
    {"designer.variables", "Variables"},
    {"designer.save", "Guardar plantilla inicial"},
    {"designer.saved", "Plantilla guardada en"},
    {"designer.close", "Cerrar"},
    {"designer.filter", "Reportes (*.fr3)"},
};

}  // namespace

LangRes::LangRes() {
  for (auto& [k, v] : kBuiltIn) texts_[k] = v;
}

bool LangRes::load(const std::string& file, std::string& error) {
  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly)) {
    error = "No se encuentra el archivo de idioma \"" + file + "\"";
    return false;
  }
  QXmlStreamReader xml(&f);
  // The first start element must be idioma. An empty file or any other root stops here with an
  // error and changes nothing.
  if (!xml.readNextStartElement() || xml.name() != u"idioma") {
    error = "\"" + file + "\" no es un archivo de idioma";
    return false;
  }
  std::map<std::string, std::string> read;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"texto") {
      std::string key = xml.attributes().value("clave").toString().toStdString();
      std::string value = xml.readElementText().toStdString();
      // A texto with no clave, or an empty one, is dropped. When a key repeats, the last text read
      // wins.
      if (!key.empty()) read[key] = value;
    } else {
      // Other elements, nested ones included, are skipped whole so the reader stays at the right
      // depth for the next sibling.
      xml.skipCurrentElement();
    }
  }
  if (xml.hasError()) {
    error = "\"" + file + "\": " + xml.errorString().toStdString();
    return false;
  }
  // The texts are merged only after a parse with no error, so a broken file never leaves half its
  // texts applied.
  for (auto& [k, v] : read) texts_[k] = v;
  return true;
}

const std::string& LangRes::text(const std::string& key) const {
  // A function-local static, so the reference returned for a missing key stays valid after the
  // call.
  static const std::string empty;
  auto it = texts_.find(key);
  return it == texts_.end() ? empty : it->second;
}

}  // namespace hr::report
