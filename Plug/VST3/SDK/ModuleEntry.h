// Module entry and exit of a Linux VST3 bundle, the program's module hooks, and the naming of its bundle.
#pragma once

#include <string>

#include "Plug/PlugPaths.h"
#include "pluginterfaces/base/fplatform.h"

extern "C" {
/** Called by the host right after loading the module, possibly more than once (nested with ModuleExit). The
 *  first call finds the bundle folder from the module's own file (three folders up from
 *  Contents/x86_64-linux/<name>.so) and runs InitModule; later calls only count. Answers true, or false when
 *  InitModule refused (the count is then undone, so the host may try again). */
SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
/** Undoes one ModuleEntry; the last one runs DeinitModule and forgets the bundle. Answers true; a call without a
 *  matching ModuleEntry changes nothing and answers false. */
SMTG_EXPORT_SYMBOL bool ModuleExit();
}

/** The program's module hooks, defined by the plug-in. Weak defaults that do nothing and answer true are
 *  provided; a definition in the plug-in replaces them only if its object file is linked in (so keep it in a file
 *  that the module links for another reason, or in the module target's own sources). */
bool InitModule();
bool DeinitModule();

namespace plug {

/** Names the bundle of this module: registers bundleID with <bundle>/Contents/Resources of the bundle that
 *  ModuleEntry found. Meant for InitModule; ignored outside ModuleEntry's lifetime. The registration is removed
 *  at the last ModuleExit. */
void SetModuleBundleID(const char* bundleID);
/** The identifier given to SetModuleBundleID, or empty. */
std::string GetModuleBundleID();
/** The bundle folder ModuleEntry found (no trailing slash); empty while the module is not entered. */
std::string GetModuleBundlePath();
/** The handle the host passed to ModuleEntry; null while the module is not entered. */
void* GetModuleHandle();

} // namespace plug
