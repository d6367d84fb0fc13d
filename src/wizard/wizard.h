#pragma once
// The interactive wizard: one full-screen program whose root is the main
// model, starting on the install/upgrade choice screen.

#include <string>

#include "base/error.h"
#include "tea/program.h"
#include "wizard/main_model.h"
#include "wizard/password_crypt.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// "wizard failed to start up": the program could not run.
extern const Error kWizardFailedToStartUp;

// What a wizard run is built from; tests put stand-ins in place.
struct WizardParts {
  EntryScreens entry;
  ScreenSource steps;
  ConditionHooks conditions;
  KeySource key;
  // Runs the program (terminal I/O by default; headless in tests).
  tea::ProgramOptions program;
  static WizardParts real(const std::string& logFile);
};

// The main model as a run starts: "config" holds the version and log file.
MainModel startingModel(const std::string& version, const std::string& logFile,
                        const WizardParts& parts);

// Runs the wizard until the operator quits. Errors: kWizardFailedToStartUp
// (logged with its cause).
Status wizard(const std::string& version, const std::string& logFile);
Status wizard(const std::string& version, const std::string& logFile, WizardParts parts);

}  // namespace otx::wizard
