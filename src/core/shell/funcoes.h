#pragma once

// Small routines shared by windows and calculations.

#include <QString>

namespace quorv8
{

// Day number of the last day of the month (1 to 12; throws
// std::out_of_range otherwise).
int UltimoDiaMes(int month, int year);

// Rounds through text: the value written in fixed point with 18 significant
// digits and n decimals (0 to 18), read back. Ties of the decimal text go
// away from zero.
double Arredonda(double value, int n);

bool AnoBiSexto(int year);

// Starts the command line as a new process and does not wait for it.
// Returns whether the process started.
bool ExecutaPrograma(const QString &commandLine);

// Shows a text file (an error log) in the desktop's viewer: Notepad on
// Windows, the desktop's default application elsewhere. False when no
// viewer took it.
bool openLogFile(const QString &path);

} // namespace quorv8
