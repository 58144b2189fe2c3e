; What the installer and the uninstaller say beyond the texts of NSIS's own
; language files, in both their languages.

; The uninstaller removes the entry under either name, whichever language
; the installer spoke.
!define UNINSTALL_LINK_ENGLISH "Uninstall ${PROGRAM_NAME}"
!define UNINSTALL_LINK_MACEDONIAN "Деинсталирај го ${PROGRAM_NAME}"

LangString UninstallLink ${LANG_ENGLISH} "${UNINSTALL_LINK_ENGLISH}"
LangString UninstallLink ${LANG_MACEDONIAN} "${UNINSTALL_LINK_MACEDONIAN}"

LangString InstallBlocked ${LANG_ENGLISH} "${PROGRAM_NAME} is running, so it cannot be replaced.$\r$\n$\r$\n\
Save what you want to keep and close ${PROGRAM_NAME}, in other users' sessions too, then try \
again. If you cancel, the installation stops and nothing changes."
LangString InstallBlocked ${LANG_MACEDONIAN} "${PROGRAM_NAME} работи, па не може да се замени.$\r$\n$\r$\n\
Снимете го она што сакате да го задржите и затворете го ${PROGRAM_NAME}, и кај другите \
корисници, па обидете се повторно. Ако откажете, инсталацијата запира и ништо не се менува."

LangString UninstallBlocked ${LANG_ENGLISH} "${PROGRAM_NAME} is running, so it cannot be removed.$\r$\n$\r$\n\
Save what you want to keep and close ${PROGRAM_NAME}, in other users' sessions too, then try \
again. If you cancel, the uninstallation stops and nothing changes."
LangString UninstallBlocked ${LANG_MACEDONIAN} "${PROGRAM_NAME} работи, па не може да се отстрани.$\r$\n$\r$\n\
Снимете го она што сакате да го задржите и затворете го ${PROGRAM_NAME}, и кај другите \
корисници, па обидете се повторно. Ако откажете, деинсталацијата запира и ништо не се менува."

LangString ProgramNotRemoved ${LANG_ENGLISH} "$INSTDIR\${PROGRAM_FILE} cannot be removed.$\r$\n$\r$\n\
Close any program that uses it, then try again. If you cancel, the uninstallation stops and \
nothing changes."
LangString ProgramNotRemoved ${LANG_MACEDONIAN} "$INSTDIR\${PROGRAM_FILE} не може да се отстрани.$\r$\n$\r$\n\
Затворете ја секоја програма што ја користи, па обидете се повторно. Ако откажете, \
деинсталацијата запира и ништо не се менува."

LangString FilesNotRemoved ${LANG_ENGLISH} "Some of the files in $INSTDIR cannot be removed. \
Close any program that uses them, then run the uninstaller again."
LangString FilesNotRemoved ${LANG_MACEDONIAN} "Некои од датотеките во $INSTDIR не можат да се \
отстранат. Затворете ја секоја програма што ги користи, па пуштете ја деинсталацијата повторно."

; The licence page's foot: Macedonian's own needs a third line, which the
; page has no room for.
LangString LicenceAcceptance ${LANG_ENGLISH} "If you accept the terms of the agreement, click I Agree \
to continue. You must accept the agreement to install $(^NameDA)."
LangString LicenceAcceptance ${LANG_MACEDONIAN} "Ако ги прифаќате условите, притиснете 'Да' за да \
продолжите. Без договорот $(^NameDA) не може да се инсталира."
; The frame around the installation folder.
LangString DestinationFolder ${LANG_ENGLISH} "Destination Folder"
LangString DestinationFolder ${LANG_MACEDONIAN} "Папка за инсталирање"
; Added to the title bar once the installation or the uninstallation is done.
LangString TitleWhenDone ${LANG_ENGLISH} ": Completed"
LangString TitleWhenDone ${LANG_MACEDONIAN} ": Завршено"
