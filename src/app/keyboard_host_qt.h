#pragma once
// The electronic keyboard's host in the program: the main window, the keyboard's windows and,
// for piano mode, the real-time entry.
namespace notarion {

// Installs the host and the piano-mode loader for the program's life.
void InstallKeyboardHost();
// xingshang: the main window's timer off, the keyboard shown modally; the timer comes back on
// when the keyboard closes.
void xingshang_Click();

}  // namespace notarion
