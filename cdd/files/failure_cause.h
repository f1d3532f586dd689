// Why a write of korvalith-cdd failed, as the platform's file seam recorded it (LastFileFailure,
// file_ops.h), in the user's words: "impossible d'écrire QZT.cdd : le disque est plein".
#ifndef KORVALITH_CDD_FAILURE_CAUSE_H
#define KORVALITH_CDD_FAILURE_CAUSE_H

#include <string>

#include "file_ops.h"

// "le disque est plein", "le dossier est en lecture seule"...; empty for FILE_FAILURE_NONE.
std::string FileFailureWords(enum FileFailure cause);

// " : " and the words of the last failure's cause, to follow the name of the file that could
// not be written; empty when no call has said why since the write began.
std::string LastFailureCause(void);

#endif
