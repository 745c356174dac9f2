#pragma once
// Saving a list as a CSV file: the user picks the file through the prompts,
// the text is written whole or not at all, and a failure is said in a
// message box. Every exported list of the windows goes this way.

#include <QString>
#include <vector>

#include "UCsv.h"

class TPrompts;

// Asks where to save (caption, proposed file name) and writes the header and
// the records there. Returns the file written; empty when the user chose
// none or the file could not be written (the message box has said why).
QString ExportCsvFile(TPrompts& prompts, const QString& caption, const QString& proposedName,
                      const TCsvRecord& header, const std::vector<TCsvRecord>& records);
