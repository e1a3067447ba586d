// The ways a run can end without the user closing the window: a termination signal (a system
// shutdown, a closed terminal or session, Ctrl+C) and the desktop session's logout.
#pragma once

class Form1;

// From now on SIGTERM, SIGHUP and SIGINT end the run after saving what was typed as closing the
// window does, without asking (Form1::end_session), and the session manager's request to save
// before a logout saves the same way, asking only when the save fails and the session manager
// allows it (Form1::save_before_session_ends). Call once, with the main window. When the signals
// cannot be caught, says so on standard error; the program runs on.
void end_session_with(Form1& w);
