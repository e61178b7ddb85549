#pragma once
// The database drivers' own warnings (a statement that could not be freed
// on a connection the server closed, a query on a database that is not
// open) are not for the user: the data layer turns each failure into an
// error that is reported once, in the program's words. A program installs
// this filter at start; every other message goes where it went before.

namespace ado {

void InstallDriverMessageFilter();

} // namespace ado
