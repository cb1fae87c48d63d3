// The FIR coefficient text files and their companion settings files, and the design of an output's
// applied FIR for them.

#include "fir/fir_internal.h"
#include "fir/mod_fir.h"

void ModFir::SaveFirFiles(int) {}
FirDesign ModFir::DesignFirForExport(int) { return {}; }
void ModFir::LoadFirSettingsFile(int) {}
