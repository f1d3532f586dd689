/*
 * Parses the program's words, runs the command they name and settles the exit code. Two tables, of
 * commands and of options, drive both the parsing and the help, so the two stay in step. Options
 * are gathered into one Invocation, and the command runs only once the count of arguments and the
 * combination of options have been accepted. Around all this, the outermost function resets the
 * output at the start, releases a held data file at the end, and changes the exit code if standard
 * output was lost.
 */
#include "commands/command_line.h"

#include <string.h>

#include <string>

#include "commands/command.h"
#include "files/data_file_access.h"
#include "text/ascii_word.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"

// Each in the file of its command.
extern const CommandSpec kListCommand, kFindCommand, kLoansCommand, kExportCommand, kReportCommand,
    kImportCommand, kCheckCommand, kBackupCommand, kVersionsCommand, kDiffCommand, kRestoreCommand;
extern const CommandSpec kEditCommand, kLendCommand, kBorrowCommand, kReturnCommand, kAddCommand,
    kDeleteCommand;

namespace {

// Several rows may share one flag: all those that set a field of the CD carry OPTION_FIELDS, so a
// command takes them together and the name alone tells them apart.
struct OptionSpec {
  const char *name;
  OptionFlag flag;
  const char *value;  // as the help shows it; NULL for an option without a value
  const char *summary;
};

// In the order of the help.
const CommandSpec *const kCommands[] = {
    &kListCommand,    &kFindCommand,   &kLoansCommand,  &kExportCommand,   &kReportCommand,
    &kImportCommand,  &kCheckCommand,  &kBackupCommand, &kVersionsCommand, &kDiffCommand,
    &kRestoreCommand, &kEditCommand,   &kLendCommand,   &kBorrowCommand,   &kReturnCommand,
    &kAddCommand,     &kDeleteCommand,
};

// clang-format off
const OptionSpec kOptions[] = {
  // name         flag              value              summary
  {"separator", OPTION_SEPARATOR, "; | , | tab",
   "séparateur du CSV (défaut : « ; » pour l'export, celui de l'en-tête pour l'import)"},
  {"encoding",  OPTION_ENCODING,  "utf-8 | cp1252",
   "codage du CSV (export : utf-8 avec BOM ; import : celui du fichier)"},
  {"repair",    OPTION_REPAIR,    NULL,
   "écrit la partie saine après avoir gardé l'original en FICHIER.bak"},
  {"replace",   OPTION_REPLACE,   NULL,
   "le tableau devient tout le catalogue (l'original gardé en FICHIER.bak)"},
  {"new-only",  OPTION_NEW_ONLY,  NULL,
   "n'ajoute que les CD dont le nom n'est pas déjà au catalogue (sans casse ni accents)"},
  {"force",     OPTION_FORCE,     NULL,
   "export, report : remplace aussi un autre fichier, gardé d'abord en copie (jamais un catalogue) ; --repair : aussi un fichier qui n'est pas un catalogue"},
  {"today",       OPTION_TODAY,       "AAAA-MM-JJ",
   "la date du jour (défaut : celle du système)"},
  {"older-than",  OPTION_OLDER_THAN,  "DURÉE",
   "seulement les prêts de plus de DURÉE : des jours (30, 30j), semaines (8s), mois (6m) ou ans (1an)"},
  {"discogs",     OPTION_DISCOGS,     NULL,         "le CSV est l'export d'une collection Discogs"},
  {"all-formats", OPTION_ALL_FORMATS, NULL,         "Discogs : tous les formats, pas seulement les CD"},
  {"folder",      OPTION_FOLDER,      "NOM",        "Discogs : seulement le dossier NOM de la collection"},
  {"skip",        OPTION_SKIP,        NULL,         "Discogs : ajoute ce qui tient, liste le reste"},
  {"cd",          OPTION_CD,          NULL,         "restore : seulement les CD nommés (numéro ou nom)"},
  // The fields of a CD (cd_fields.cpp), each name with or without its accents.
  {"nom",         OPTION_FIELDS,      "TEXTE",      "edit, add, borrow : le nom du CD"},
  {"description", OPTION_FIELDS,      "TEXTE",      "sa description"},
  {"capacite",    OPTION_FIELDS,      "TEXTE",      "sa capacité en Mo (--capacité)"},
  {"marque",      OPTION_FIELDS,      "TEXTE",      "sa marque"},
  {"type",        OPTION_FIELDS,      "TEXTE",      "son type"},
  {"contenu",     OPTION_FIELDS,      "TEXTE",      "son contenu"},
  {"emprunteur",  OPTION_FIELDS,      "NOM",        "à qui il est prêté"},
  {"preteur",     OPTION_FIELDS,      "NOM",        "qui l'a prêté (--prêteur)"},
  {"emprunte-le", OPTION_FIELDS,      "DATE",       "la date de l'emprunt, telle quelle (--emprunté-le)"},
  {"prete-le",    OPTION_FIELDS,      "DATE",       "la date du prêt, telle quelle (--prêté-le)"},
  {"a-moi",       OPTION_FIELDS,      "oui | non",  "le CD est à moi, ou non (--à-moi)"},
  {"to",          OPTION_TO,          "NOM",        "lend : à qui le CD est prêté"},
  {"from",        OPTION_FROM,        "NOM",        "borrow : qui prête le CD"},
  {"date",        OPTION_DATE,        "DATE",
   "le jour du prêt ou de l'emprunt, écrit JJ/MM/AAAA (défaut : aujourd'hui)"},
  {"remove",      OPTION_REMOVE,      NULL,         "return : le CD emprunté quitte le catalogue"},
};

// What an option does for one command, where the summary above speaks for several.
struct CommandOption {
  const char *command;
  OptionFlag flag;
  const char *summary;
};

// A row is found by command name and flag together; a pair that is absent here falls back on the
// summary in kOptions.
const CommandOption kCommandOptions[] = {
  {"export", OPTION_SEPARATOR, "séparateur du CSV (défaut : ;)"},
  {"import", OPTION_SEPARATOR, "séparateur du CSV (défaut : celui de l'en-tête du tableau)"},
  {"export", OPTION_ENCODING,  "codage du CSV (défaut : utf-8 avec BOM)"},
  {"import", OPTION_ENCODING,  "codage du CSV (défaut : celui du fichier)"},
  {"export", OPTION_FORCE,
   "remplace aussi un fichier qui n'est pas un export inchangé, après en avoir gardé une copie (SORTIE.csv.bak) ; jamais un catalogue"},
  {"report", OPTION_FORCE,
   "remplace aussi un fichier qui n'est pas un rapport, après en avoir gardé une copie (SORTIE.html.bak) ; jamais un catalogue"},
  {"check",  OPTION_FORCE,     "avec --repair, remplace aussi un fichier qui n'est pas un catalogue"},
};
// clang-format on

const char kProgram[] = "korvalith-cdd";
// Where the summaries begin in the help, past the longest command line.
const size_t kHelpColumn = 36;
// It begins with " ; " because UsageError joins it to the end of a message that is already a
// phrase.
const char kHelpHint[] = " ; « korvalith-cdd --help » décrit les commandes";

int UsageError(const std::string &utf8) { return Fail(CDD_EXIT_ACCESS, utf8 + kHelpHint); }

// A file's name or a word that begins with "-" reads as an option until "--" ends them.
int RefuseUnknownOption(const CommandSpec &command, const char *argument) {
  return UsageError("option inconnue : " + SaidName(argument) +
                    " ; un nom ou un mot qui commence par « - » se donne après « -- » (" +
                    kProgram + " " + command.name + " -- " + SaidName(argument) + ")");
}

bool IsHelp(const char *argument) {
  return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

// The width is counted in characters, not bytes, since an accented letter takes two bytes in UTF-8
// and would shift the column. "-h, --help" has 10 characters and gets 26 spaces to reach 36; a
// text already at the width or past it gets one space, so that it never touches the summary.
std::string Padded(const std::string &utf8, size_t width) {
  size_t length = CharacterCount(utf8);
  return length >= width ? utf8 + " " : utf8 + std::string(width - length, ' ');
}

std::string CommandLine(const CommandSpec &command) {
  return std::string(command.name) + " " + command.arguments;
}

std::string OptionLine(const OptionSpec &option) {
  std::string line = std::string("--") + option.name;
  return option.value == NULL ? line : line + " " + option.value;
}

std::string Help(void) {
  std::string help =
      "Utilisation : korvalith-cdd COMMANDE [OPTIONS] ARGUMENTS\n\n"
      "Le catalogue de CD de Korvalith (fichier .cdd) en ligne de commande.\n\nCommandes :\n";
  for (const CommandSpec *command : kCommands) {
    help += "  " + Padded(CommandLine(*command), kHelpColumn) + command->summary + "\n";
  }
  help += "\nOptions :\n";
  for (const OptionSpec &option : kOptions) {
    help += "  " + Padded(OptionLine(option), kHelpColumn) + option.summary + "\n";
  }
  help += "  " + Padded("-h, --help", kHelpColumn) + "cette aide\n";
  help +=
      "\nCodes de sortie : 0 fait (check : fichier sain), 1 données en faute (fichier "
      "endommagé,\nimport refusé), 2 erreur d'utilisation ou fichier inaccessible, 3 fait, "
      "mais la sortie\nstandard fermée ou pleine n'a pas reçu le compte rendu, que l'erreur "
      "standard donne.\n"
      "find, comme grep : 0 au moins un CD trouvé, 1 aucun, 2 erreur.\n"
      "diff, comme diff : 0 les mêmes CD, 1 des différences, 2 erreur.\n"
      "Fermez Korvalith avant de modifier son fichier : il le réécrit en quittant ;\n"
      "korvalith-cdd refuse d'écrire un fichier qu'un Korvalith ouvert détient.\n";
  return help;
}

const char *OptionSummary(const CommandSpec &command, const OptionSpec &option) {
  // The flag is compared first, then the command's name, so export and import can each explain
  // --separator in their own terms.
  for (const CommandOption &own : kCommandOptions) {
    if (own.flag == option.flag && strcmp(own.command, command.name) == 0) return own.summary;
  }
  return option.summary;
}

std::string CommandHelp(const CommandSpec &command) {
  std::string help = std::string("Utilisation : ") + kProgram + " " + CommandLine(command) +
                     "\n\n" + command.summary + "\n";
  for (const OptionSpec &option : kOptions) {
    // The same bit that makes TakeOption accept an option makes it appear here, so a command's
    // help lists just what the command takes.
    if (command.options & option.flag) {
      help += "\n  " + Padded(OptionLine(option), kHelpColumn) + OptionSummary(command, option);
    }
  }
  return help + "\n";
}

const CommandSpec *FindCommand(const char *name) {
  for (const CommandSpec *command : kCommands) {
    if (strcmp(command->name, name) == 0) return command;
  }
  return NULL;
}

const OptionSpec *FindOption(const std::string &name) {
  std::string unaccented = WithoutAccents(SaidName(name));
  for (const OptionSpec &option : kOptions) {
    // The word is tried as typed, then without its accents, so "capacité" finds the row
    // "capacite". The rows themselves must therefore be written without accents.
    if (name == option.name || unaccented == option.name) return &option;
  }
  return NULL;
}

// Covers the options whose row in kOptions has a NULL value. A new one needs its line here too, or
// it would be accepted and do nothing.
void SetFlag(OptionFlag flag, Invocation *invocation) {
  if (flag == OPTION_REPAIR) invocation->repair = true;
  if (flag == OPTION_FORCE) invocation->force = true;
  if (flag == OPTION_REPLACE) invocation->replace = true;
  if (flag == OPTION_NEW_ONLY) invocation->newOnly = true;
  if (flag == OPTION_DISCOGS) invocation->discogs = true;
  if (flag == OPTION_ALL_FORMATS) invocation->allFormats = true;
  if (flag == OPTION_SKIP) invocation->skip = true;
  if (flag == OPTION_CD) invocation->cds = true;
  if (flag == OPTION_REMOVE) invocation->remove = true;
}

bool TakeFormatValue(OptionFlag flag, const std::string &value, CsvFormat *format) {
  if (flag == OPTION_SEPARATOR) {
    if (value == ";" || value == ",")
      format->separator = value[0];
    else if (value == "\t" || IsWordInAnyCase(value, "tab"))
      format->separator = '\t';
    else
      return false;
    return true;
  }
  // Only two flags reach this function, so whatever is not the separator is the encoding.
  if (IsWordInAnyCase(value, "utf-8") || IsWordInAnyCase(value, "utf8")) {
    format->encoding = CSV_ENCODING_UTF8;
  } else if (IsWordInAnyCase(value, "cp1252") || IsWordInAnyCase(value, "windows-1252")) {
    format->encoding = CSV_ENCODING_CP1252;
  } else {
    return false;
  }
  return true;
}

// False means that the value does not suit the option; TakeOption then words the refusal. What was
// already written to the invocation does not matter in that case, since the command is not run.
bool TakeValue(OptionFlag flag, const std::string &value, Invocation *invocation) {
  switch (flag) {
    case OPTION_SEPARATOR:
      // Two marks are set: formatGiven serves the check against --discogs, while separatorGiven
      // tells the import whether to find the separator from the header.
      invocation->formatGiven = invocation->separatorGiven = true;
      return TakeFormatValue(flag, value, &invocation->format);
    case OPTION_ENCODING:
      invocation->formatGiven = invocation->encodingGiven = true;
      return TakeFormatValue(flag, value, &invocation->format);
    case OPTION_TODAY:
      return ReadIsoDate(value, &invocation->today);
    case OPTION_OLDER_THAN:
      return ReadAgeLimit(value, &invocation->olderThan);
    case OPTION_FOLDER:
      invocation->folder = value;
      // An empty value is refused here, so that an empty string in the invocation can later mean
      // "not given"; RefuseMismatchedOptions relies on that for the folder.
      return !value.empty();
    case OPTION_TO:
      invocation->to = value;
      return !value.empty();
    case OPTION_FROM:
      invocation->from = value;
      return !value.empty();
    case OPTION_DATE:
      invocation->date = value;
      return !value.empty();
    default:
      // A new option that takes a value needs its own case above, or each value given to it would
      // be refused. OPTION_FIELDS does not come this way: TakeOption sends it to TakeFieldSetting.
      return false;
  }
}

// One "--name", "--name=value" or "--name value" at argv[*at]; *at ends on its last word.
int TakeOption(const CommandSpec &command, int argc, char **argv, int *at, Invocation *invocation) {
  // The caller has checked that the word begins with "--", so skipping two characters stays inside
  // it.
  std::string word = argv[*at] + 2;
  size_t equals = word.find('=');
  // Without an equals sign, equals is npos and substr returns the whole word.
  std::string name = word.substr(0, equals);
  const OptionSpec *option = FindOption(name);
  if (option == NULL) return RefuseUnknownOption(command, argv[*at]);
  // The option exists but its bit is missing from the command's mask, which deserves a clearer
  // message than an unknown option.
  if (!(command.options & option->flag)) {
    return UsageError("l'option --" + name + " ne va pas avec la commande " + command.name);
  }
  if (option->value == NULL) {
    // The sign alone is enough to refuse: "--force=" fails as "--force=yes" does.
    if (equals != std::string::npos) {
      return UsageError("l'option --" + name + " ne prend pas de valeur");
    }
    SetFlag(option->flag, invocation);
    return 0;
  }
  std::string value;
  if (equals != std::string::npos) {
    // Only the first equals sign separates, so "--nom=a=b" sets the name to "a=b".
    value = word.substr(equals + 1);
  } else if (*at + 1 < argc) {
    // The next word is taken whatever it looks like, so "--nom -x" gives the name "-x" and even
    // "--" would be a value here. Moving *at makes the caller's loop go on after it.
    value = argv[++*at];
  } else {
    return UsageError("l'option --" + name + " attend une valeur : " + option->value);
  }
  // The table's name is passed on rather than the typed one, since FieldOfOption knows only the
  // unaccented spelling.
  bool taken = option->flag == OPTION_FIELDS
                   ? TakeFieldSetting(option->name, value, &invocation->fields)
                   : TakeValue(option->flag, value, invocation);
  if (!taken) {
    return UsageError("valeur inconnue pour --" + name + " : " + SaidName(value) + " (" +
                      option->value + ")");
  }
  return 0;
}

// The options that only make sense with Discogs' export, those that it does not take, and
// those that contradict each other.
int RefuseMismatchedOptions(const Invocation &invocation) {
  // A folder counts as given when it is not empty; these three options have no meaning for an
  // ordinary table.
  bool discogsOnly = invocation.allFormats || invocation.skip || !invocation.folder.empty();
  if (!invocation.discogs && discogsOnly) {
    return UsageError("les options --all-formats, --folder et --skip vont avec --discogs");
  }
  if (invocation.newOnly && invocation.replace) {
    return UsageError(
        "--new-only ne va pas avec --replace : le tableau y devient tout le catalogue");
  }
  if (invocation.discogs && invocation.formatGiven) {
    return UsageError(
        "--separator et --encoding ne vont pas avec --discogs : l'export de Discogs est en "
        "UTF-8, séparé par des virgules");
  }
  return 0;
}

int RunCommand(const CommandSpec &command, int argc, char **argv) {
  // The plain members of an Invocation have no initial value of their own, so each is set below
  // before any word is read; a new bool must be added to the list. The strings and vectors start
  // empty by themselves.
  Invocation invocation;
  invocation.repair = false;
  invocation.force = false;
  invocation.replace = invocation.newOnly = false;
  invocation.separatorGiven = invocation.encodingGiven = false;
  invocation.format = CsvFormat{';', CSV_ENCODING_UTF8};
  invocation.formatGiven = false;
  invocation.today = SystemToday();
  // A count of -1 stands for no age limit, so that a limit given by the user can be told from
  // none.
  invocation.olderThan = AgeLimit{-1, AGE_DAYS};
  invocation.discogs = invocation.allFormats = invocation.skip = false;
  invocation.cds = false;
  invocation.remove = false;
  bool optionsEnded = false;
  // Word 0 is the program and word 1 the command. TakeOption may advance the index past a value.
  for (int at = 2; at < argc; at++) {
    const char *argument = argv[at];
    // A lone "-" is an argument, and so is an empty word. After "--" everything is an argument,
    // including a second "--".
    bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      invocation.arguments.push_back(argument);
    } else if (strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (IsHelp(argument)) {
      // Help wins over the words after it and over a missing argument, but an error in an earlier
      // word has already ended the run.
      WriteOut(CommandHelp(command));
      return CDD_EXIT_DONE;
    } else if (strncmp(argument, "--", 2) != 0) {
      // Apart from -h, options have no short form, so a word such as "-f" is refused instead of
      // being taken for a file.
      return RefuseUnknownOption(command, argument);
    } else if (int failed = TakeOption(command, argc, argv, &at, &invocation)) {
      return failed;
    }
  }
  int count = static_cast<int>(invocation.arguments.size());
  if (count < command.leastArguments || count > command.mostArguments) {
    return UsageError(std::string("la commande ") + command.name + " attend " + command.arguments);
  }
  // This waits until all the words are read because options may come in any order: --folder can
  // precede the --discogs that it needs.
  if (int failed = RefuseMismatchedOptions(invocation)) return failed;
  return command.run(invocation);
}

}  // namespace

namespace {

int RunWords(int argc, char **argv) {
  if (argc < 2) return UsageError("commande manquante");
  // Only the first word asks for the general help; after a command's name the same word gives that
  // command's help.
  if (IsHelp(argv[1])) {
    WriteOut(Help());
    return CDD_EXIT_DONE;
  }
  const CommandSpec *command = FindCommand(argv[1]);
  if (command == NULL) return UsageError("commande inconnue : " + SaidName(argv[1]));
  return RunCommand(*command, argc, argv);
}

}  // namespace

// Commands may return from anywhere while still holding the data file, since it is released here
// on both ways out.
int RunCommandLine(int argc, char **argv) {
  // A run in the same process before this one (a test's, a fuzzer's) leaves nothing behind.
  StartOutput();
  int exitCode = CDD_EXIT_DONE;
  try {
    exitCode = RunWords(argc, argv);
  } catch (...) {
    // The file is released before the exception goes on, so that a caller that catches it and runs
    // another command does not find the file still held.
    ReleaseHeldFile();
    throw;
  }
  ReleaseHeldFile();
  // Output that never arrived is not success; but a change that was made must not look undone
  // either, or the user would make it again.
  if (!OutputFailed()) return exitCode;
  const std::string lost = "impossible d'écrire sur la sortie standard (fermée ou pleine)";
  const std::string &done = DoneReport();
  // With nothing reported as done, the lost output is a plain failure, whatever code the command
  // had returned.
  if (done.empty()) return Fail(CDD_EXIT_ACCESS, lost);
  // A separate exit code tells a script that the change was made and only its report was lost. The
  // report goes to the error message without its last character; the empty case has already
  // returned, so size() - 1 cannot wrap round.
  return Fail(CDD_EXIT_DONE_UNREPORTED,
              lost + ", mais c'est fait : " + done.substr(0, done.size() - 1));
}
