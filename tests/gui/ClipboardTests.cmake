# Read by CTest once the window tests are listed: the tests that use the X
# clipboard or the X selection, which the display's programs share, hold one
# lock while they run.
set_tests_properties(
  GeneralPageWindow.NumericFieldsTakeDigitsOnly
  MessageBoxes.TheDetailsCopyTheMessageAsWritten
  MessageBoxes.CtrlCCopiesTheBoxWithItsMessageAsWritten
  MessageBoxes.TheMessageCopiesAsTheUserReadsIt
  ApplyInTheWindow.WritesTheWindowAsItBeganWhateverTheUserDoesMeanwhile
  TacticsPageWindow.AMiddleButtonPasteOrADropPassesTheKeyFilter
  Binding.AMemosFilterHoldsForTheMiddleButtonAndADrop
  EditorDialogs.TheNameFieldJudgesTheTextAsItStandsAfterTheEdit
  OthersPageWindow.TheEventGeneralSpinEditsShowTheNumberThatGoesIn
  PROPERTIES RESOURCE_LOCK x11-clipboard)
