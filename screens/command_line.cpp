// The command line of both programs: see command_line.h.
#include "screens/command_line.h"

#include <charconv>
#include <optional>

#include "platform/hosts/tempo.h"

#ifndef VOMBER_VERSION
#error "VOMBER_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace screens {

namespace {

using Action = CommandLine::Action;

// The options that take a value: the field it goes into.
std::string* OutputOption(std::string_view name, CommandLine& cl) {
  // The pointer aims into cl, so writing through it fills the request. ValueProblem dereferences
  // it unchecked, so a new value option needs either a line here or its own branch there.
  if (name == "--save") return &cl.save;
  if (name == "--csv") return &cl.csv;
  if (name == "--png") return &cl.png;
  return nullptr;
}

// Gate for ParseCommandLine: a name accepted here goes on to ValueProblem, so the two must know
// the same names.
bool TakesValue(std::string_view name) { return name == "--every" || name == "--save" ||
                                                name == "--csv" || name == "--png" ||
                                                name == "--tempo"; }

// Accepts decimal digits only, since from_chars takes no leading blank or plus sign, and no minus
// for an unsigned type.
std::optional<std::uint64_t> PositiveCount(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "10" gives 10, while "10x" stops at the x and is refused.
  // Empty text and a number too large for 64 bits set ec, and 0 is refused because the count
  // starts at 1.
  if (ec != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// Starts from a fresh request, so options read before --help or --version leave no trace in the
// result.
CommandLine Only(Action action) {
  CommandLine cl;
  cl.action = action;
  return cl;
}

// As in Only, the half-filled request is dropped; the caller gets just the action and the message.
CommandLine Fail(std::string message) {
  CommandLine cl;
  cl.action = Action::Error;
  cl.error = std::move(message);
  return cl;
}

// What an option's value may not be; empty when it is fine.
std::string ValueProblem(std::string_view name, std::string_view value, CommandLine& cl) {
  // Besides checking, each branch stores the value in cl. A problem may leave cl partly changed,
  // which does no harm because the caller then returns Fail's fresh request.
  if (name == "--every") {
    const std::optional<std::uint64_t> every = PositiveCount(value);
    if (!every) return "--every kræver et helt tal fra 1, ikke '" + std::string(value) + "'";
    cl.every = *every;
    return {};
  }
  if (name == "--tempo") {
    cl.tempo = platform::ParseTempo(value);
    if (!cl.tempo)
      return "--tempo kræver fri eller år pr. sekund fra " +
             platform::TempoValueText(platform::kSlowestTempo) + " til " +
             platform::TempoValueText(platform::kFastestTempo) + ", ikke '" + std::string(value) + "'";
    return {};
  }
  // Only --save, --csv and --png get this far, since TakesValue admits no other names than these
  // and the two handled above.
  if (value.empty()) return std::string(name) + " kræver et filnavn";
  if (value == "-" && name != "--csv") return std::string(name) + " kan ikke skrive til stdout (-)";
  *OutputOption(name, cl) = value;
  return {};
}

// Outputs that only a batch run makes, and two outputs into one file.
std::string CombinationProblem(const CommandLine& cl, bool everyGiven) {
  // The action is Interactive or Batch here, because help, version and errors have already
  // returned. Once these checks pass, a non-empty output name implies a batch run, which the
  // --every and --decimal-comma checks rely on.
  if (cl.action != Action::Batch) {
    if (!cl.save.empty()) return "--save kræver --run";
    if (!cl.csv.empty()) return "--csv kræver --run";
    if (!cl.png.empty()) return "--png kræver --run";
  }
  // everyGiven is passed separately because cl.every is 1 by default, so an explicit "--every 1"
  // would look the same as no option.
  if (everyGiven && cl.csv.empty()) return "--every kræver --csv";
  if (cl.window && cl.action == Action::Batch) return "--window og --run kan ikke bruges sammen";
  if (cl.decimalComma && cl.csv.empty()) return "--decimal-comma kræver --csv";
  if (cl.action == Action::Batch && cl.tempo) return "--tempo gælder kørsler på skærmen, ikke --run";
  // Compares the pairs save/csv, save/png and csv/png by their text. Unused outputs are empty and
  // must not count as equal. A csv of "-" cannot collide, as the other two refuse that name.
  const std::string* outputs[] = {&cl.save, &cl.csv, &cl.png};
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (!outputs[a]->empty() && *outputs[a] == *outputs[b])
        return "to uddata i samme fil: " + *outputs[a];
  return {};
}

}  // namespace

// One pass from left to right, in which the first problem ends the parse. Rules between options
// wait until after the loop, so "--csv a.csv --run" is as good as the reverse order.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine cl;
  bool optionsEnd = false, everyGiven = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    std::string_view arg = args[k];
    // The size test comes first, so arg[0] is never read from an empty argument. It also makes a
    // lone "-" a FILE rather than an option.
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      // A non-empty cl.file doubles as the mark that FILE was seen, which works only because an
      // empty FILE is refused just below.
      if (!cl.file.empty()) return Fail("kun én FILE, ikke også '" + std::string(arg) + "'");
      if (arg.empty()) return Fail("FILE er tom");
      cl.file = arg;
      continue;
    }
    // Everything after this is FILE, so a name that begins with a dash can be given: "-- -x.dat".
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    // Returns at once, so later arguments are not looked at and no combination is checked. An
    // error earlier on the line still wins: an unknown option before --help gives the error.
    if (arg == "--help" || arg == "-h") return Only(Action::Help);
    if (arg == "--version") return Only(Action::Version);
    if (arg == "--run") {
      cl.action = Action::Batch;
      continue;
    }
    if (arg == "--window") {
      cl.window = true;
      continue;
    }
    if (arg == "--decimal-comma") {
      cl.decimalComma = true;
      continue;
    }
    // --name=value or --name value
    std::string_view name = arg, value;
    // Tells "--csv=" from "--csv": the first has an empty value, which ValueProblem refuses, and
    // the second takes the next argument.
    bool inlineValue = false;
    // Splits at the first equals sign, so "--save=a=b" gives the name "--save" and the value
    // "a=b".
    if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Also catches a flag given a value: "--run=1" did not match "--run" above, and its name takes
    // no value.
    if (!TakesValue(name)) return Fail("ukendt tilvalg '" + std::string(arg) + "'");
    if (!inlineValue) {
      if (k + 1 == args.size()) return Fail(std::string(name) + " mangler sin værdi");
      // The next argument is the value whatever it looks like, which is what lets "--csv -"
      // through. Advancing k keeps the loop from reading it again as an option or FILE.
      value = args[++k];
    }
    // Stays true once set, whatever options follow. When an option is repeated, the last value
    // replaces the earlier one.
    everyGiven = everyGiven || name == "--every";
    if (std::string problem = ValueProblem(name, value, cl); !problem.empty())
      return Fail(std::move(problem));
  }
  if (std::string problem = CombinationProblem(cl, everyGiven); !problem.empty())
    return Fail(std::move(problem));
  return cl;
}

// The text is shared by both programs; comparing the name with "vomber3" and "vombern" adds the
// one passage that applies to each. Any other name gets neither.
std::string UsageText(std::string_view program) {
  // A std::string copy, because a string_view cannot be joined to the literals with +.
  const std::string p(program);
  return "Brug: " + p + " [TILVALG...] [FILE]\n"
         "\n"
         "Uden --run starter " + p + " som altid, med menuerne. FILE hentes ved starten\n"
         "som med \"Hent datafil\": bibliotek bliver filens mappe og filnavnet dens\n"
         "navn, så en senere \"Gem datafil\" gemmer ved siden af den; derfor skal FILE\n"
         "passe i datafilskærmens felter (navn 15 tegn, mappe 65). Med --run kan FILE\n"
         "hedde hvad som helst. Findes FILE ikke, hvor programmet startes, hentes den\n"
         "fra databiblioteket (~/.local/share/vomber/vbndata eller vb3data), med og\n"
         "uden --run.\n"
         "\n"
         "  --run        kør FILE (eller standarddata) fra tstart til tstop som tast 1\n"
         "               i hovedmenuen, uden skærm og uden taster; skriv derefter:\n"
         "  --save UD    datasættet med stopdata som nye startdata (\"Nye startdata =\n"
         "               stopdata\") i programmets eget dataformat\n"
         "  --csv UD     en tabel (kommasepareret, decimalpunktum): en overskrift, en\n"
         "               række ved starten, for hver K skridt og ved slutningen: t,\n"
         "               x y vx vy for hver vombe og den relative energifejl (E-E0)/E0\n"
         "               (E-E0 når E0 er 0); når kun ét legeme har masse, de masseløse\n"
         "               legemers fejl i baneenergien om det, deps/eps0, som vinduet\n"
         "               viser den" +
         (program == "vomber3" ? std::string(";\n               med fksrel også vombernes "
                                             "koordinater i det drejende KS")
                               : std::string()) +
         "\n"
         "               UD = - skriver til stdout\n"
         "  --every K    med --csv: en række for hver K skridt (standard 1)\n"
         "  --decimal-comma\n"
         "               med --csv: semikolon mellem felterne og decimalkomma, som et\n"
         "               regneark med danske indstillinger læser det\n"
         "  --png UD     billedet ved slutningen af kørslen, som grafikken viser det\n"
         "               (fgraf 1)\n"
         "  --tempo ÅR   kørsler på skærmen går højst ÅR simulerede år pr. sekund\n"
         "               (fx 0.5 eller 0,5); --tempo fri: så hurtigt som muligt, med\n"
         "               sinke som altid. Uden --tempo: det tempo, der sidst blev sat\n"
         "               med tasterne for den datafil (gemt i ~/.config/vomber/settings),\n"
         "               ellers eksemplernes eget tempo og for andre data et, der gør\n"
         "               kørslen cirka et halvt minut lang (med mindre sinke gør den\n"
         "               langsommere)\n"
         "  --window     hele programmet i et vindue, også menuerne (uden terminal sker\n"
         "               det af sig selv, når der er en skærm)\n"
         "  --help, -h   denne tekst\n"
         "  --version    programmets navn og version\n"
         "\n"
         "En kørsel med --run viser fremdriften på stderr, når stderr er en terminal.\n"
         "Afslutningskoder: 0 kørslen nåede tstop, 1 kørslen stoppede på en fejl (en\n"
         "linje på stderr med t og grunden), 2 fejl i kommandolinjen, i FILE eller i\n"
         "skrivningen af UD.\n"
         "\n"
         "Mange kørsler er mange processer, fx en række datafiler fire ad gangen:\n"
         "  ls serie/*.dat | xargs -P 4 -I{} " + p + " --run --save {}.slut {}\n"
         "\n"
         "Miljøvariablen VOMBER_LANES vælger trinnets regnevej: auto (standard),\n" +
         "baseline, avx2, avx512 eller extended; en vej, processoren ikke\n"
         "har, afvises med kode 2. Alle veje giver de samme bit.\n" +
         "\n"
         "Taster ud over menuerne: Ctrl+F11 i hovedmenuen åbner opstillingen: kørslens\n"
         "KS med legemerne som skiver og deres hastigheder som pile, der trækkes med\n"
         "musen eller flyttes med piletasterne (V skifter mellem sted og pil) og\n"
         "skrives i Data 1's felter; ESC beholder ændringerne, F fortryder dem, S\n"
         "starter kørslen som tast 1" +
         (program == "vombern" ? std::string(", N tilføjer og Del fjerner en vombe") : std::string()) +
         ".\n"
         "F12 gemmer det viste billede som PNG under et nyt\n"
         "navn i databiblioteket (i billedmappens vomber/, når databiblioteket er det\n"
         "personlige); Ctrl+F12 det rene billede; Skift+F12 udskriver det, F12 gemmer,\n"
         "på standardprinteren; F11 eller Alt+Enter skifter vinduet til og fra fuld\n"
         "skærm; PgUp/PgDn (i vinduet også + og - på det numeriske tastatur) gør\n"
         "kørslen hurtigere og langsommere i trin 1-2-5, også under pause og ved\n"
         "slutbilledet, og tempoet huskes for datafilen. Titlen viser\n"
         "kørslens tilstand, t, tempoet og energifejlen, og hvad der blev af en\n"
         "udskrift. I vinduet viser og skjuler Skift+F11 vombernes pladser.\n";
}

// VOMBER_VERSION comes from the build, and the #error above stops a compilation without it.
std::string VersionText(std::string_view program) {
  return std::string(program) + " " + VOMBER_VERSION + "\n";
}

// Takes the message without a program name, as Fail stores it. "vomber3" and "FILE er tom" give
// "vomber3: FILE er tom (se vomber3 --help)" and a line end.
std::string UsageErrorLine(std::string_view program, std::string_view message) {
  return std::string(program) + ": " + std::string(message) + " (se " + std::string(program) +
         " --help)\n";
}

}  // namespace screens
