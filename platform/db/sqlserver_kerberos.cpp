#include "platform/db/sqlserver_kerberos.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_krb5.h>
#include <netdb.h>
#include <sys/socket.h>

namespace hr::db {

namespace {

// Kerberos's own words for a failure (its minor status).
std::string kerberosText(OM_uint32 minor) {
  std::string text;
  OM_uint32 more = 0, ignored = 0;
  do {
    gss_buffer_desc shown{0, nullptr};
    if (gss_display_status(&ignored, minor, GSS_C_MECH_CODE, GSS_C_NO_OID, &more, &shown) !=
        GSS_S_COMPLETE)
      break;
    if (!text.empty()) text += "; ";
    text.append(static_cast<char*>(shown.value), shown.length);
    gss_release_buffer(&ignored, &shown);
  } while (more != 0);
  return text;
}

// The host name FreeTDS puts in the service name: as given, or the
// resolver's canonical name when that is a full one and the given is not.
std::string serviceHost(const std::string& host) {
  if (host.find('.') != std::string::npos) return host;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = AI_V4MAPPED | AI_ADDRCONFIG | AI_CANONNAME;
  addrinfo* found = nullptr;
  std::string name = host;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
    if (found->ai_canonname && std::string(found->ai_canonname).find('.') != std::string::npos)
      name = found->ai_canonname;
    freeaddrinfo(found);
  }
  return name;
}

}  // namespace

bool hasKerberosTicket() {
  gss_cred_id_t cred = GSS_C_NO_CREDENTIAL;
  OM_uint32 minor = 0, lifetime = 0;
  OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, GSS_C_NO_OID_SET,
                                     GSS_C_INITIATE, &cred, nullptr, &lifetime);
  if (cred != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &cred);
  return major == GSS_S_COMPLETE && lifetime > 0;
}

std::string kerberosServiceRefusal(const std::string& freetdsServer) {
  if (freetdsServer.find('\\') != std::string::npos) return "";
  size_t colon = freetdsServer.rfind(':');
  std::string host = freetdsServer.substr(0, colon);
  std::string port = colon == std::string::npos ? "1433" : freetdsServer.substr(colon + 1);
  std::string spn = "MSSQLSvc/" + serviceHost(host) + ":" + port;
  OM_uint32 minor = 0, ignored = 0;
  gss_buffer_desc text{spn.size(), spn.data()};
  gss_name_t target = GSS_C_NO_NAME;
  if (gss_import_name(&minor, &text, GSS_KRB5_NT_PRINCIPAL_NAME, &target) != GSS_S_COMPLETE)
    return "Kerberos no acepta el nombre de servicio " + spn + ": " + kerberosText(minor);
  // The ticket got here stays in the user's cache for FreeTDS's own try.
  gss_ctx_id_t context = GSS_C_NO_CONTEXT;
  gss_buffer_desc out{0, nullptr};
  OM_uint32 major = gss_init_sec_context(&minor, GSS_C_NO_CREDENTIAL, &context, target,
                                         GSS_C_NO_OID, 0, 0, GSS_C_NO_CHANNEL_BINDINGS,
                                         GSS_C_NO_BUFFER, nullptr, &out, nullptr, nullptr);
  gss_release_buffer(&ignored, &out);
  gss_delete_sec_context(&ignored, &context, GSS_C_NO_BUFFER);
  gss_release_name(&ignored, &target);
  if (!GSS_ERROR(major)) return "";
  return "el dominio no da un vale para el servicio " + spn +
         " (el servicio de SQL Server no está registrado con ese nombre): " + kerberosText(minor);
}

}  // namespace hr::db
