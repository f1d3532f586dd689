// How long a loan lasted, as the command that ends it says it.
#ifndef KORVALITH_CDD_LOAN_DURATIONS_H
#define KORVALITH_CDD_LOAN_DURATIONS_H

#include <string>

#include "catalogue.h"
#include "text/loan_dates.h"

// The end of a loan of the CD as of `today` (UTF-8): "rendu par Paul après 3 mois" for an own
// CD lent out, "rendu à Marie après 1 an et 2 mois" for one borrowed; "le jour même" for a loan
// of today, "après 20 jours", and for a date that is not read, "après une durée inconnue (date
// « fin mars » non lue)", none at all, "après une durée inconnue (sans date)", one to come,
// "avant sa date (05/01/2027)". A loan without a name: "rendu par son emprunteur", "rendu à son
// prêteur".
std::string LoanEnded(const CdRecord &record, const CalendarDate &today);

// How long ago the loan of the CD began, for a refusal: " (depuis 3 mois)" when its date is
// read, "" otherwise (UTF-8).
std::string LoanAgeSaid(const CdRecord &record, const CalendarDate &today);

#endif
