#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace korvane {

// Why changes could not reach durable storage.
struct StorageProblem {
    ErrorKind kind { ErrorKind::Other };
    std::string message; // the system's words for it

    bool operator==(const StorageProblem&) const = default;
};

// Where the app tells whether what it changed is stored, so that the platform
// can say so beside the app's own screens. Only changes of state are told: one
// storage_failed() when storing starts failing or fails for another reason, one
// storage_ok() when everything waiting has been stored again.
//
// storage_set_aside() is the one that hands over data: the file's content changed
// while changes to it waited (it was edited outside the app, or could not be read
// and now can), so what it holds stays the record and the changes may never be
// written over it. The platform keeps `contents`, the whole file as the app held
// it with those changes, where the user finds it (a rescue file), and says where.
class StorageReport {
public:
    virtual ~StorageReport() = default;
    // Changes are kept in memory and tried again; nothing of them is stored yet.
    virtual void storage_failed(const StorageProblem&) = 0;
    virtual void storage_ok() = 0;
    // The file cannot be read whole; it is kept as it is and never written over.
    virtual void storage_unreadable(std::string_view name, std::string_view reason) = 0;
    virtual void storage_set_aside(std::string_view name, std::string_view contents) = 0;
};

// The plain words for a problem: "the disk is full", "the data folder is read-only", or the system's own.
std::string problem_words(const StorageProblem&);

}
