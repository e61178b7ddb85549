#pragma once
// What the editor pages and dialogs take from the application: its database
// connection, its settings and its switches. Without an application object
// (as in the tests) the data layer's first connection and the settings the
// application services hold stand in, and the switches are off.

#include "platform/ado/Ado.h"

class CPreferences;

// Null when no connection can be had; the application has then recorded why.
_ConnectionPtr OpenEditorConnection();
// Null when there are no settings.
CPreferences* EditorPreferences();
// The audit trail is kept (the Audits pages show).
bool EditorAuditTrailEnabled();
// Person documents exist (the Compare To page offers persons).
bool EditorSupportsPersons();
