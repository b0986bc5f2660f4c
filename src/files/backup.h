// Backup save and reload, and clearing the lists.
//
// A backup holds the whole picture of the air: the LATEST, POSITS and ALL
// lists, the hourly heard counts and the map view, as a text file of CR LF
// lines (the counts line has no line end after it). A reload reads the whole
// file before it changes anything, so a short or damaged backup leaves the
// lists as they were.
#pragma once

#include <string>

#include "core/app.h"

namespace zolt {

// Writes BackupName with its banner and bell; a dated backup (any name but
// BACKUP.BK) also forces the track history and the beacon log to disk.
// False when the backup itself could not be written (the error handler has
// been told).
bool SaveBackup(App& app);
// Ctrl-L: lists the backups on disk, asks for one and reads it back.
void ReloadBackup(App& app);

// The backup file's content for the picture as it stands.
std::string BackupText(const State& st);
// Reads a backup file back (steps of Ctrl-L after the question) and shows
// the LATEST screen; a file that cannot be read whole changes no list and is
// reported by the error handler on that screen.
void LoadBackup(App& app, const std::string& name);
// BACKUP.BK written without a word on the screen and without the error
// handler, for a program that is being closed. False when it failed.
bool SaveBackupOnClose(App& app);
// Tells on stderr that BACKUP.BK could not be saved, where and why: the
// screen goes with the program, stderr stays.
void TellBackupNotSaved(App& app);
// zolt --restore: reads BACKUP.BK when the current folder holds it.
void RestoreBackup(App& app);

}  // namespace zolt
