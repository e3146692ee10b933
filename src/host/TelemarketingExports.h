/* The module's exported functions, with C linkage, as the ERP host finds them
 * by name after loading libtelemarketing.so.
 *
 * Calling order: DBSyncXE; optionally SetEmpresa (again at any time); one or
 * more Ex_F_Telemarketing; LibExit; then unload.
 *
 * None of them lets an exception escape. A call that fails leaves its reason
 * in TelemarketingLastError(), which returns an empty text after a call that
 * went well (the text stays valid until the next call of an export). */
#ifndef TELEMARKETING_EXPORTS_H
#define TELEMARKETING_EXPORTS_H

#ifdef __cplusplus
extern "C" {
#endif

#define TELEMARKETING_EXPORT __attribute__((visibility("default")))

/* Hands over the connection parameter text ("SERVER NAME", "USER NAME",
 * "PASSWORD", "DEFAULT COMPANY" lines) and opens the shared connection. The
 * first two arguments are ignored. */
TELEMARKETING_EXPORT void DBSyncXE(void *ignored1, void *ignored2, const char *parameters);

/* Changes the current company of the open connection. */
TELEMARKETING_EXPORT void SetEmpresa(double empresa);

/* Opens the workbench: modal (returns when it closes) or non-modal (returns at
 * once). The first argument is ignored. */
TELEMARKETING_EXPORT void Ex_F_Telemarketing(void *ignored, bool modal);

/* Frees the module's shared objects before the host unloads it. */
TELEMARKETING_EXPORT void LibExit(void);

/* The reason of the last failed call, UTF-8; empty when it went well. */
TELEMARKETING_EXPORT const char *TelemarketingLastError(void);

/* For developers: renders the module's shared windows and controls to PNG
 * files in the folder `dir` (UTF-8), to look at them without a host; after
 * DBSyncXE on the demo company, also the windows that show its rows. */
TELEMARKETING_EXPORT void TelemarketingRenderGallery(const char *dir);

typedef void (*DBSyncXE_t)(void *, void *, const char *);
typedef void (*SetEmpresa_t)(double);
typedef void (*Ex_F_Telemarketing_t)(void *, bool);
typedef void (*LibExit_t)(void);
typedef const char *(*TelemarketingLastError_t)(void);
typedef void (*TelemarketingRenderGallery_t)(const char *);

#ifdef __cplusplus
}
#endif

#endif
