#pragma once
// Bringing the toolkit up and down for a test or benchmark process.

// Gives this process its own temporary HOME and XDG directories, a UTF-8 locale and no
// accessibility bridge, so that nothing touches the user's files.
void IsolateTestEnvironment();
void CleanUpTestEnvironment();

// Starts the toolkit for real (display required) with a bare application object.
bool StartToolkit(int& argc, char** argv);
void StopToolkit();
