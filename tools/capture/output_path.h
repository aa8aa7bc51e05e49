// Checks made on the capture's outputs before any frame is drawn, so a run that cannot end
// well fails at once and says why; and the scratch folder that holds a video's parts.
#pragma once

#include <string>
#include <vector>

// What the command line asked of the video's name that cannot be done as asked, or "":
// a container other than those that hold H.264 with AAC as copied in (by the extension,
// as ffmpeg chooses it), standard output on a terminal, or a file that exists without force.
std::string VideoNameProblem(const std::string& path, bool force);
// The stills that would replace files already there without force: the first such path, or "".
std::string ExistingStill(const std::vector<std::string>& paths, bool force);
// The video file can be opened for writing. A file that did not exist is made empty and
// created is set, so the caller can take it away again if the capture fails. "-" (standard
// output) is refused on a terminal. False with the reason in error.
bool CheckVideoOutput(const std::string& path, bool& created, std::string& error);
// The folder for the stills exists (it is made when missing) and files can be made in it.
bool CheckStillsFolder(const std::string& folder, std::string& error);
// A new empty folder for the video's runs and sound: next to the output, or in TMPDIR (or
// /tmp) for "-". False with the reason in error.
bool MakeScratchFolder(const std::string& output, std::string& folder, std::string& error);
// Removes the scratch folder and everything in it.
void RemoveScratchFolder(const std::string& folder);
