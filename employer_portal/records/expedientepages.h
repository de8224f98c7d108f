// Registers the IMSS, indicator and employee-record pages by class name.
#pragma once

namespace brisendal {

void registerExpedientePages();

}  // namespace brisendal
