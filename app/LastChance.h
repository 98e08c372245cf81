#pragma once
// The last-chance handler: what escapes the main window's construction ends the program.
#include <QString>

#include <exception>

// "Exception <class> in module <program> at <address>.\n<message>\n"
QString LastChanceText(const std::exception& e, const QString& programName);
// Shows it in a box captioned "Application Error".
void ShowLastChanceError(const std::exception& e);
