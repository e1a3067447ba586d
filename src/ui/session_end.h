// The ways a run can end without the user closing the window: a termination signal (a system
// shutdown, a closed terminal or session, Ctrl+C) and the desktop session's logout.
#pragma once

class Form1;

// From now on SIGTERM, SIGHUP and SIGINT, and the session manager's request to save before a
// logout, save what was typed exactly as closing the window does, without asking, and end the
// run. Call once, with the main window.
void end_session_with(Form1& w);
