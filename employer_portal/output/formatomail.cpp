#include "employer_portal/output/formatomail.h"

#include "platform/core/text.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace brisendal {

std::optional<std::string> leeFormatoMail() {
  std::optional<std::string> bytes = hr::os::readFile(hr::os::resolvePath(kFormatoMail));
  if (!bytes) return std::nullopt;
  const std::string utf8 = hr::fromCp1252(*bytes);
  std::string text;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '\r') text += utf8[i];
    else if (i + 1 >= utf8.size() || utf8[i + 1] != '\n') text += '\n';
  }
  return text;
}

bool guardaFormatoMail(const std::string& text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      lines += "\r\n";
    } else if (text[i] == '\n') {
      lines += "\r\n";
    } else {
      lines += text[i];
    }
  }
  return hr::os::MemoWrit(hr::os::resolvePath(kFormatoMail), hr::toCp1252(lines));
}

}  // namespace brisendal
