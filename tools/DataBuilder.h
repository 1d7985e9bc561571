#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/DataManifest.h"
#include "tools/DataRegistry.h"
#include "tools/RequiredFiles.h"

// The archive (index into kArchiveNames) a file of the data set goes into: cars in the
// car archives, each track folder in one of the track archives, sounds in "sounds.bar",
// everything else in "main.bar".
int archiveFor(const std::string& path);

// Runs every generator and writes the data set into folder; false on any failure.
bool writeDataSet(const std::string& folder);
// Writes the files of sink: the twelve archives (all of them, empty ones too) and the
// Placement::Plain files beside them. False, with a message on stderr, for a name that is
// empty, unsafe or given twice (any case), or on any I/O failure.
bool writeDataSet(const std::string& folder, DataSink& sink,
                  std::vector<ManifestEntry>* written = nullptr);

enum class DataSetResult { Written, UpToDate, Failed };

// Brings folder up to date: when onlyIfChanged is set, the manifest beside it was
// written with this signature and every file it lists is intact, nothing is done;
// otherwise generate's files are written, the files that the last run wrote and this
// one does not are deleted, and the manifest is written once the set holds every name
// of required. Files the builder never wrote (the player's save) are left alone.
DataSetResult updateDataSet(const std::string& folder, uint32_t signature, bool onlyIfChanged,
                            const std::function<DataSink()>& generate,
                            const std::vector<RequiredFile>& required);

// The files of folder that its manifest does not list and that were not in it, the
// same, when the snapshot was taken; with the builder's files that are missing or
// changed. Empty when folder is exactly as the builder wrote it (plus the snapshot's).
std::vector<std::string> dataFolderChanges(const std::string& folder, const DataManifest& manifest,
                                           const DataManifest& snapshot);
// The files of folder that its manifest does not list, with their sizes and CRCs.
DataManifest foreignFiles(const std::string& folder, const DataManifest& manifest);
