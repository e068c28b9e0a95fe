// The string table; its reader comes with the language work.
