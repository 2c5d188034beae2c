#pragma once
// The catalog set as a whole: every database opened together, with what follows an opening
// (the object file indexed, the user's element file merged, the chosen user catalog reopened,
// the chart's stellar level). It stands above the databases and the importers it calls, which
// open and read single databases through catalog/databases.h.

// Opens the set when it is not open, or closes and reopens it when `reopen` is nonzero;
// marks it open. Returns 1.
int OpenCatalogDatabases(int reopen);
// Opens every database of the set and reports missing ones: 0, or -1 when the star, the
// object or the Moon file cannot be opened.
int OpenAllCatalogDatabases();
// Closes every database of the set and sets the stellar level back to none.
void CloseCatalogDatabases();
