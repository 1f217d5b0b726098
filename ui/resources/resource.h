// Resource identifiers shared by the resource script, the dialogs and the game catalogue.
// Plain defines: the resource compiler reads this file too.
#pragma once

#define IDD_KESTRO_DIALOG 102
#define IDD_KESTRO_EN_DIALOG 129
#define IDR_MAINFRAME 128

#define IDC_BUTTON_COLLECT 1002
#define IDC_LIST_LOG 1003
#define IDC_EDIT_HINT 1004
#define IDC_BUTTON_OPEN_FOLDER 1005

// Game radios, in the order of their identifiers.
#define IDC_RADIO_M1 1006
#define IDC_RADIO_M2 1007
#define IDC_RADIO_VEXA 1008
#define IDC_RADIO_EMF 1009
#define IDC_RADIO_EMF_TW 1010
#define IDC_RADIO_TEMPORA 1011
#define IDC_RADIO_M1_TEST 1012
#define IDC_RADIO_M2_TEST 1013
#define IDC_RADIO_VEXA_TEST 1014
#define IDC_RADIO_EMF_TEST 1015
#define IDC_RADIO_TKT 1016
#define IDC_RADIO_M2M 1017

// Bits of the game client that was run.
#define IDC_RADIO_X86 1018
#define IDC_RADIO_X64 1019

#define ID_HELP 0xE146
