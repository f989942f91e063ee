// The event command codes: one table of code, name, argument shape and the message-window wait
// of every command the interpreter knows, plus the continuation and end-marker lines the editor
// writes after them. The interpreter's dispatch, the demo game's builder and the tests all read
// this table, so a code is written down once.
#pragma once
#include <cstdint>
#include <span>

#include "data/Edition.h"

// How the interpreter's step holds a command back while the message window is up.
enum class TLcfCommandWait : uint8_t {
  // A None command runs whatever state the window is in. Commands that open their own scene or
  // change the screen wait as Window, for example Battle, Shop, Teleport and ShowPicture. The
  // message commands from ShowMessage to InputNumber wait as Message. Rows such as ChoicesEnd,
  // BranchEnd and CommentLine are Marker, while ElseCase and LoopEnd stay None.
  None,
  // Goes on only while the window is hidden, or closing within a message sequence.
  Message,
  // Goes on only while the window is hidden.
  Window,
  // A continuation or end-marker line: never dispatched, passed over when met.
  Marker,
};

// X(Name, Code, Wait, "argument shape"): the newer edition's table. The older edition's
// differences follow in KAVREN_PRIME_COMMAND_LAYOUTS.
// X(Name, Code, Wait, "argument shape"): p0, p1, ... are the integer arguments, "text" the
// string argument. Ascending by code.
// clang-format off
#define KAVREN_EVENT_COMMANDS(X)                                                                   \
  X(EndOfList, 0, None, "")                                                                        \
  X(CallCommonEvent, 1005, None, "p0 common event")                                                \
  X(ForceEscape, 1006, None, "p0 target, p1 surround flag")                                        \
  X(BattleCommandRepeat, 1007, None, "")                                                           \
  X(ChangeClass, 1008, None, "p0 whom, p1 actor, p2 class, p3..p6 options")                        \
  X(ChangeBattleCommands, 1009, None, "p0 whom, p1 actor, p2 command, p3 mode")                    \
  X(ShowMessage, 10110, Message, "text first line")                                                \
  X(MessageOptions, 10120, Message, "p0 style, p1 position, p2 avoid hero, p3 events move")        \
  X(FaceGraphic, 10130, Message, "text file, p0 index, p1 right, p2 mirrored")                     \
  X(ShowChoices, 10140, Message, "p0 cancel case")                                                 \
  X(InputNumber, 10150, Message, "p0 digits, p1 variable")                                         \
  X(ChangeSwitches, 10210, None, "p0 target, p1 first, p2 last, p3 operation")                     \
  X(ChangeVariables, 10220, None, "p0 target, p1 first, p2 last, p3 operation, p4 operand, p5, p6") \
  X(TimerOperation, 10230, None, "p0 operation, p1 selector, p2 seconds, p3 shown, p4 in battle, p5 timer") \
  X(ChangeGold, 10310, None, "p0 gain/lose, p1 selector, p2 amount")                               \
  X(ChangeItems, 10320, None, "p0 add/remove, p1 selector, p2 item, p3 selector, p4 count")        \
  X(ChangeParty, 10330, None, "p0 add/remove, p1 selector, p2 actor")                              \
  X(ChangeExperience, 10410, None, "p0 whom, p1 actor, p2 gain/lose, p3 selector, p4 amount, p5 messages") \
  X(ChangeLevel, 10420, None, "p0 whom, p1 actor, p2 gain/lose, p3 selector, p4 amount, p5 messages") \
  X(ChangeParameter, 10430, None, "p0 whom, p1 actor, p2 raise/lower, p3 parameter, p4 selector, p5 amount") \
  X(ChangeSkills, 10440, None, "p0 whom, p1 actor, p2 learn/forget, p3 selector, p4 skill")        \
  X(ChangeEquipment, 10450, None, "p0 whom, p1 actor, p2 equip/unequip, p3 selector or slot, p4 item") \
  X(ChangeHp, 10460, None, "p0 whom, p1 actor, p2 heal/damage, p3 selector, p4 amount, p5 may kill") \
  X(ChangeSp, 10470, None, "p0 whom, p1 actor, p2 gain/lose, p3 selector, p4 amount")              \
  X(ChangeCondition, 10480, None, "p0 whom, p1 actor, p2 add/remove, p3 condition")                \
  X(FullRecovery, 10490, None, "p0 whom, p1 actor")                                                \
  X(SimulatedAttack, 10500, None, "p0 whom, p1 actor, p2 base, p3 defence, p4 spirit, p5 variance, p6 store, p7 variable") \
  X(ActorName, 10610, None, "p0 actor, text name")                                                 \
  X(ActorTitle, 10620, None, "p0 actor, text title")                                               \
  X(ActorWalkingGraphic, 10630, None, "p0 actor, text file, p1 index, p2 transparent")             \
  X(ActorFaceGraphic, 10640, None, "p0 actor, text file, p1 index")                                \
  X(VehicleGraphic, 10650, None, "p0 vehicle, text file, p1 index")                                \
  X(SystemMusic, 10660, None, "p0 slot, text file, p1 fade, p2 volume, p3 tempo, p4 balance")      \
  X(SystemSound, 10670, None, "p0 slot, text file, p1 volume, p2 tempo, p3 balance")               \
  X(SystemGraphic, 10680, None, "text file, p0 background, p1 font")                               \
  X(ScreenTransition, 10690, None, "p0 slot, p1 transition")                                       \
  X(Battle, 10710, Window, "p0 selector, p1 troop, p2 backdrop, p3 escape, p4 defeat, p5 first strike, ...") \
  X(Shop, 10720, Window, "p0 kind, p1 message set, p2 result case, p3 unused, p4.. goods")         \
  X(Inn, 10730, None, "p0 message set, p1 price, p2 result case")                                  \
  X(NameInput, 10740, Window, "p0 actor, p1 character set, p2 show name")                          \
  X(Teleport, 10810, Window, "p0 map, p1 x, p2 y, p3 facing")                                      \
  X(MemorizePosition, 10820, None, "p0 map variable, p1 x variable, p2 y variable")                \
  X(TeleportByVariables, 10830, Window, "p0 map variable, p1 x variable, p2 y variable")           \
  X(RideVehicle, 10840, None, "")                                                                  \
  X(VehiclePosition, 10850, None, "p0 vehicle, p1 selector, p2 map, p3 x, p4 y, p5 facing")        \
  X(EventPosition, 10860, None, "p0 event, p1 selector, p2 x, p3 y, p4 facing")                    \
  X(SwapEvents, 10870, None, "p0 event, p1 event")                                                 \
  X(TerrainIdToVariable, 10910, None, "p0 selector, p1 x, p2 y, p3 variable")                      \
  X(EventIdToVariable, 10920, None, "p0 selector, p1 x, p2 y, p3 variable")                        \
  X(EraseScreen, 11010, Window, "p0 transition")                                                   \
  X(ShowScreen, 11020, Window, "p0 transition")                                                    \
  X(TintScreen, 11030, None, "p0 red, p1 green, p2 blue, p3 saturation, p4 tenths, p5 wait")       \
  X(FlashScreen, 11040, None, "p0 red, p1 green, p2 blue, p3 strength, p4 tenths, p5 wait, p6 mode") \
  X(ShakeScreen, 11050, None, "p0 strength, p1 speed, p2 tenths, p3 wait, p4 mode")                \
  X(PanScreen, 11060, None, "p0 operation, p1 direction, p2 distance, p3 speed, p4 wait")          \
  X(Weather, 11070, None, "p0 kind, p1 strength")                                                  \
  X(ShowPicture, 11110, Window, "p0 picture, text file, p1 selector, p2 x, p3 y, ...")             \
  X(MovePicture, 11120, Window, "p0 picture, p1 selector, p2 x, p3 y, ...")                        \
  X(ErasePicture, 11130, Window, "p0 picture")                                                     \
  X(ShowAnimationOnMap, 11210, None, "p0 animation, p1 character, p2 wait, p3 whole screen")       \
  X(HeroTransparency, 11310, None, "p0 visible")                                                   \
  X(FlashCharacter, 11320, None, "p0 character, p1 red, p2 green, p3 blue, p4 strength, p5 tenths, p6 wait") \
  X(SetMoveRoute, 11330, None, "p0 character, p1 frequency, p2 repeat, p3 skip, p4.. route")       \
  X(WaitForMoveRoutes, 11340, None, "")                                                            \
  X(CancelMoveRoutes, 11350, None, "")                                                             \
  X(Wait, 11410, None, "p0 tenths, p1 wait for decision key")                                      \
  X(PlayMusic, 11510, None, "text file, p0 fade, p1 volume, p2 tempo, p3 balance")                 \
  X(FadeOutMusic, 11520, None, "p0 milliseconds")                                                  \
  X(MemorizeMusic, 11530, None, "")                                                                \
  X(PlayMemorizedMusic, 11540, None, "")                                                           \
  X(PlaySound, 11550, None, "text file, p0 volume, p1 tempo, p2 balance")                          \
  X(PlayMovie, 11560, Window, "text file, p0 selector, p1 x, p2 y, p3 width, p4 height")           \
  X(KeyInput, 11610, None, "p0 variable, p1 wait, p2 directions, p3 decision, p4 cancel, p5.. by layout") \
  X(ChangeChipSet, 11710, None, "p0 tile set")                                                     \
  X(ChangePanorama, 11720, None, "text file, p0 loop h, p1 loop v, p2 scroll h, p3 speed h, p4 scroll v, p5 speed v") \
  X(EncounterRate, 11740, None, "p0 steps")                                                        \
  X(TileSubstitution, 11750, None, "p0 layer, p1 from, p2 to")                                     \
  X(TeleportTargets, 11810, None, "p0 add/remove, p1 map, p2 x, p3 y, p4 switch flag, p5 switch")  \
  X(TeleportAllowed, 11820, None, "p0 allowed")                                                    \
  X(EscapeTarget, 11830, None, "p0 map, p1 x, p2 y, p3 switch flag, p4 switch")                    \
  X(EscapeAllowed, 11840, None, "p0 allowed")                                                      \
  X(CallSaveMenu, 11910, Window, "")                                                               \
  X(SavingAllowed, 11930, None, "p0 allowed")                                                      \
  X(CallMainMenu, 11950, Window, "")                                                               \
  X(MenuAllowed, 11960, None, "p0 allowed")                                                        \
  X(ConditionalBranch, 12010, None, "p0 kind, p1.. by kind, text name")                            \
  X(Label, 12110, None, "p0 label")                                                                \
  X(JumpToLabel, 12120, None, "p0 label")                                                          \
  X(LoopStart, 12210, None, "")                                                                    \
  X(BreakLoop, 12220, None, "")                                                                    \
  X(EndEventProcessing, 12310, None, "")                                                           \
  X(EraseEvent, 12320, None, "")                                                                   \
  X(CallEvent, 12330, None, "p0 kind, p1 event, p2 page")                                          \
  X(Comment, 12410, None, "text")                                                                  \
  X(GameOver, 12420, Window, "")                                                                   \
  X(ReturnToTitle, 12510, Window, "")                                                              \
  X(EnemyHp, 13110, None, "p0 enemy, p1 gain/lose, p2 selector, p3 amount, p4 may kill")           \
  X(EnemySp, 13120, None, "p0 enemy, p1 gain/lose, p2 selector, p3 amount")                        \
  X(EnemyCondition, 13130, None, "p0 enemy, p1 add/remove, p2 condition")                          \
  X(ShowHiddenEnemy, 13150, None, "p0 enemy")                                                      \
  X(BattleBackground, 13210, None, "text file")                                                    \
  X(BattleAnimation, 13260, None, "p0 animation, p1 target, p2 wait")                              \
  X(BattleBranch, 13310, None, "p0 kind, p1.. by kind")                                            \
  X(AbortBattle, 13410, None, "")                                                                  \
  X(MessageLine, 20110, Marker, "text further line")                                               \
  X(ChoiceCase, 20140, None, "p0 case, text choice")                                               \
  X(ChoicesEnd, 20141, Marker, "")                                                                 \
  X(BattleVictory, 20710, None, "")                                                                \
  X(BattleEscape, 20711, None, "")                                                                 \
  X(BattleDefeat, 20712, None, "")                                                                 \
  X(BattleEnd, 20713, Marker, "")                                                                  \
  X(ShopTraded, 20720, None, "")                                                                   \
  X(ShopNothingTraded, 20721, None, "")                                                            \
  X(ShopEnd, 20722, Marker, "")                                                                    \
  X(InnStayed, 20730, None, "")                                                                    \
  X(InnDeclined, 20731, None, "")                                                                  \
  X(InnEnd, 20732, Marker, "")                                                                     \
  X(ElseCase, 22010, None, "")                                                                     \
  X(BranchEnd, 22011, Marker, "")                                                                  \
  X(LoopEnd, 22210, None, "")                                                                      \
  X(CommentLine, 22410, Marker, "text further line")                                               \
  X(BattleElseCase, 23310, None, "")                                                               \
  X(BattleBranchEnd, 23311, Marker, "")
// clang-format on

// The older edition's differences: X(Name, Known, "argument shape"). A code it does not know
// (Known false) is passed over like any unknown code; the others take the shape given here.
// clang-format off
#define KAVREN_PRIME_COMMAND_LAYOUTS(X)                                                            \
  X(CallCommonEvent, false, "")                                                                    \
  X(ForceEscape, false, "")                                                                        \
  X(BattleCommandRepeat, false, "")                                                                \
  X(ChangeClass, false, "")                                                                        \
  X(ChangeBattleCommands, false, "")                                                               \
  X(TimerOperation, true, "p0 operation, p1 selector, p2 seconds, p3 shown, p4 in battle")         \
  X(Battle, true, "p0 selector, p1 troop, p2 backdrop, text file, p3 escape, p4 defeat, p5 first strike") \
  X(Teleport, true, "p0 map, p1 x, p2 y")                                                          \
  X(TeleportByVariables, true, "p0 map variable, p1 x variable, p2 y variable")                    \
  X(VehiclePosition, true, "p0 vehicle, p1 selector, p2 map, p3 x, p4 y")                          \
  X(EventPosition, true, "p0 event, p1 selector, p2 x, p3 y")                                      \
  X(FlashScreen, true, "p0 red, p1 green, p2 blue, p3 strength, p4 tenths, p5 wait")               \
  X(ShakeScreen, true, "p0 strength, p1 speed, p2 tenths, p3 wait")                                \
  X(ShowPicture, true, "p0 picture, text file, p1 selector, p2 x, p3 y, ..., p6 transparency")     \
  X(MovePicture, true, "p0 picture, p1 selector, p2 x, p3 y, ..., p6 transparency")                \
  X(Wait, true, "p0 tenths")                                                                       \
  X(KeyInput, true, "p0 variable, p1 wait, p2 directions, p3 decision, p4 cancel")                 \
  X(ConditionalBranch, true, "p0 kind 0..9, p1.. by kind, text name")
// clang-format on

enum TLcfCommandCode : int32_t {
// Each X row becomes an enumerator Cmd<Name> that holds its code; for example, X(Teleport, 10810,
// ...) gives CmdTeleport = 10810. The older edition's layouts name commands through these
// enumerators (Cmd##Name), so a name listed there but absent here fails to compile. Follow-on rows
// sit 10000 above the command they follow. ShowMessage 10110 has MessageLine 20110, ShowChoices
// 10140 has ChoiceCase 20140 and ChoicesEnd 20141, and ConditionalBranch 12010 has ElseCase 22010
// and BranchEnd 22011.
#define KAVREN_COMMAND_CODE(Name, Code, Wait, Args) Cmd##Name = (Code),
  // The same list also expands into the Commands array in the source file, so the enumerators and
  // the table rows come from one list. The ascending order is checked at compile time only on that
  // array.
  KAVREN_EVENT_COMMANDS(KAVREN_COMMAND_CODE)
#undef KAVREN_COMMAND_CODE
};

// One row of the command table. The source file fills these rows by aggregate initialization from
// each X row, in this field order. For the older edition, it copies a row and swaps Args for the
// prime layout's shape. The rows live in a namespace-scope array or a function-local static
// vector, so a pointer from FindLcfCommand stays valid after the call returns.
struct TLcfCommandInfo {
  // The codes are unique and ascending across the table, which FindLcfCommand's binary search
  // depends on. Code 0 is the end-of-list row.
  int32_t Code;
  // The X row's name turned into a string literal by #Name, without the Cmd prefix; for example,
  // "ShowMessage".
  const char* Name;
  // This is copied unchanged into the older edition's table, where only Args can differ.
  TLcfCommandWait Wait;
  // For a code listed in KAVREN_PRIME_COMMAND_LAYOUTS with Known true, the older edition's row
  // carries that list's string instead. For example, Teleport there drops p3 facing and reads "p0
  // map, p1 x, p2 y". Battle there gains a text file between p2 and p3.
  const char* Args;
};

// Every known code, ascending.
std::span<const TLcfCommandInfo> LcfCommands();
// The code's entry; null for a code the table does not hold.
const TLcfCommandInfo* FindLcfCommand(int32_t Code);
// The code's entry in an edition's table; null for a code that edition does not know.
const TLcfCommandInfo* FindLcfCommand(int32_t Code, TEdition E);
// Every code an edition knows, ascending.
std::span<const TLcfCommandInfo> LcfCommands(TEdition E);
