// The subcommands of quillmere-xm; each returns the process exit code.
#pragma once

int RunInfo(int argc, char** argv);    // info FILE
int RunRender(int argc, char** argv);  // render FILE -o OUT.wav [--seconds S]
int RunPlay(int argc, char** argv);    // play FILE
int RunBench(int argc, char** argv);   // bench FILE... [--seconds S]
