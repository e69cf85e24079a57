#include "platform/storage.h"

namespace korvane {

std::string problem_words(const StorageProblem& problem)
{
    switch (problem.kind) {
    case ErrorKind::DiskFull: return "the disk is full";
    case ErrorKind::ReadOnly: return "the data folder is read-only";
    case ErrorKind::Other: break;
    }
    return problem.message.empty() ? "an unknown error" : problem.message;
}

}
