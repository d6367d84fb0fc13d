# Test cases that build for Windows but do not run under Wine, per test binary,
# with the reason. scripts/test-windows runs everything else. Each line is a
# GoogleTest pattern; keep the reason beside it and remove the line once the
# case passes there.

set(OTX_EMULATOR_SKIPPED_base_tests
  # Windows refuses to open a folder at all; the test expects the read to fail.
  Sha256File.ReportsOpenAndReadFailures
  # The fatal path ends the process; the log it leaves is not yet read back under Wine.
  Log.FatalRunsHooksLogsAndExitsWithOne)

set(OTX_EMULATOR_SKIPPED_platform_tests
  # POSIX path spelling (forward slashes, a leading "/") and Unix mode bits.
  Filesystem.JoinCleansTheResult
  Posix/CleanPathTest.*
  OsFilesystemTest.WriteFileSetsTheModeEvenOnAnExistingFile
  # Wine does not keep the access list a file is given: one set with
  # SetSecurityInfo reads back as Wine's default list of three entries.
  OwnerOnlyOnWindows.*)

set(OTX_EMULATOR_SKIPPED_runner_tests
  # The runner stand-ins of these tests are /bin/sh scripts, and the download
  # tests serve over loopback HTTPS with Python servers from tests/servers.
  SarvikVersionTest.*
  ExecSarvik.*
  WizardDownloadTest.*
  WizardInstallTest.*
  PackageDownloadTest.*
  CommandLineInstallTest.*
  PlanActionTest.*
  PlanActionDeathTest.*
  # Unix modes (chmod making a folder or file writable by others has no
  # effect on Windows, where access is in ACLs) and symbolic links in the
  # project folder's checks and repair. The other repair cases run.
  Cases/ProjectFolderRepairTest.DamagedFoldersAreRecreatedOthersKept/FolderWritableByGroup
  Cases/ProjectFolderRepairTest.DamagedFoldersAreRecreatedOthersKept/ProjectFolderWritableByOthers
  Cases/ProjectFolderRepairTest.DamagedFoldersAreRecreatedOthersKept/TaskWritableByOthers
  Cases/ProjectFolderRepairTest.DamagedFoldersAreRecreatedOthersKept/SubfolderReplacedByALinkToACopy
  ProjectFolderTest.ALeftoverPartialFolderIsRemovedAndFoldersGetFixedModes
  ProjectFolderTest.FolderReplacedByALinkIsRebuiltAndTheLinkedCopyUntouched
  ProjectFolderTest.MissingFolderIsCreatedWithEveryArchiveEntry
  ProjectArchive.UnpacksFoldersAndFilesWithTheirModes
  # Host-name lookups of this machine as Wine reports them.
  InventoryTest.*
  # The runner stand-in is a /bin/sh script, as for ExecSarvik above.
  SecretArgs.NoSecretReachesTheFlagsLineOrTheDebugLine)

set(OTX_EMULATOR_SKIPPED_ui_tests
  # Symbolic links cannot be made under Wine (the C++ library reports them
  # unimplemented there).
  PickerTest.ListsFoldersFirstInByteOrderAndHidesDotEntriesUnlessAsked
  PickerTest.NamesAndLinksAreDrawnOnOneRowEach
  PickerTest.LinksOpenWhenTheirTargetIsAFolderAndNothingHappensOnBrokenOnes)

set(OTX_EMULATOR_SKIPPED_cli_tests
  # The download screen serves its package over loopback HTTPS with Python
  # servers from tests/servers.
  DownloadScreenTest.*
  # /bin/sh reads the quoted words back; POSIX shell quoting.
  ShellQuoteTest.*
  DryRunReportTest.ShowsOneMaskedArgumentPerLineThatPastesBackAsTheSameVector
  CommandTreeTest.PlanCommandsPassFileAndRunnerFlags)

set(OTX_EMULATOR_SKIPPED_wizard_tests
  # The runner stand-in these runs start is the Python program tools/sarvik-sim.
  InstallProgressTest.ASuccessfulRunLogsEveryLineSavesItsRecordAndShowsTheConsole
  InstallProgressTest.AFailedRunShowsTheRunnersLinesAndKeepsTheFailureRecord
  InstallProgressTest.AHugeLineIsLoggedCutAndTheLinesAfterItArrive
  InstallProgressTest.ARecordThatCannotBeWrittenLeavesTheRunToEndAsUsual
  # The session record's owner-only checks are Unix modes; a key file's
  # readability is a Unix mode too.
  SessionFilterTest.QuitWritesTheRecordWithTheWorkflowAndSealedPassword
  SshScreensTest.ATypedKeyPathMustNameAReadableFile
  # Reads the picked key's Unix permission text in the listing.
  KeyPickerTest.ComingBackResumesInTheStoredFolderOnThePickedKey
  # Raises a termination signal in the test process and reads Unix modes: on
  # Windows a raised signal ends the process, as a console's close does.
  OutcomeRecord.*
  # Unix modes of the outcome record and its folder (Windows: ACLs, not yet set).
  ParamsDocumentTest.SavedFormIsPrivateSortedTabIndentedAndHoldsThePasswordForItsOwner
  FetchInstallDetailsTest.TheRecordNeverTakesTheNameOfAFileAlreadyThere
  # Which records load is decided by Unix modes (a record others may write is
  # refused), and one record's name holds an escape character, which Windows
  # file names cannot.
  LoadSessionTest.RecordsThatWillNotLoadAreListedWithTheirReason)
