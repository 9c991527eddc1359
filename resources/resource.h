/* Control identifiers of the dialog templates, shared by the templates and the dialog
   procedures, and the resources other files refer to. */
#pragma once

#include "host/win16.h"

/* DLG_SCRNSAVECONFIGURE */
#define IDC_SPEEDBAR 200
#define IDC_SETPASSWORD 201
#define IDC_PWPROTECTED 202

/* DLG_ENTERPASSWORD */
#define IDC_PASSWORD 201

/* DLG_CHANGEPASSWORD */
#define IDC_OLDPWLABEL 200
#define IDC_OLDPW 201
#define IDC_NEWPW 202
#define IDC_RETYPEPW 203
#define IDC_PWHELP 204

/* The version block (version.cpp), resource 1. */
extern const VERSIONINFO16 VersionInfo;

/* The resource directory (dialogs.cpp), ended by an entry with no name. */
extern const RESOURCE16 ModuleResources[];

/* The module definition (module.cpp). */
extern const MODULEDEF16 ModuleDefinition;
