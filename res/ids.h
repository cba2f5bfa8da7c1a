/* Numeric ids of the editor's resources, menu commands and controls.
   Shared by the resource script and the code: nowhere else is a bare id written. */
#ifndef PALETAS_IDS_H
#define PALETAS_IDS_H

/* Menu commands */
#define IDM_INFO 100
#define IDM_SAVE 113 /* also the "Guardar en archivo" button */
#define IDM_EXIT 180

/* Mode buttons */
#define IDC_UNIFORMS 181
#define IDC_HAIR_AND_SKIN 182

/* Team navigation and display */
#define IDC_TEAM_PREVIOUS 183
#define IDC_TEAM_NEXT 184
#define IDC_TEAM_NAME 111
#define IDC_TEAM_NUMBER 208

/* Garment buttons */
#define IDC_SHIRT 185
#define IDC_PANTS 186
#define IDC_SOCKS 187

/* Colour buttons */
#define IDC_COLOUR1 188
#define IDC_COLOUR2 189
#define IDC_COLOUR3 190

/* Component steppers; the green pair is the other way round from red and blue */
#define IDC_RED_DOWN 191
#define IDC_RED_UP 192
#define IDC_BLUE_DOWN 193
#define IDC_BLUE_UP 194
#define IDC_GREEN_UP 195
#define IDC_GREEN_DOWN 196

/* Component boxes */
#define IDC_RED_BOX 205
#define IDC_GREEN_BOX 206
#define IDC_BLUE_BOX 207

/* Save button: same id as the menu command */
#define IDC_SAVE IDM_SAVE

/* Hair-and-skin buttons */
#define IDC_SKIN1 301
#define IDC_SKIN2 302
#define IDC_SKIN3 303
#define IDC_SKIN4 304
#define IDC_HAIR 305
#define IDC_FOOTWEAR 306

/* Information dialog */
#define IDC_INFO_PALETTE_SUPPORT 103
#define IDC_INFO_COLOUR_TABLE 104
#define IDC_INFO_SYSTEM_PALETTE 105
#define IDC_INFO_LOGICAL_PALETTE 106

/* Team names: string 600 + team number */
#define IDS_TEAM_NAME_BASE 600

#endif
