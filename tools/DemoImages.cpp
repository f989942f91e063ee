// Characters, faces and the full pictures: title, game over, monster, backdrop, battle animation.
#include "tools/DemoImages.h"

#include <cstdint>

namespace demo {

namespace {

// Three palette inks for one figure; the same tables also colour the faces, so face N matches
// character N.
struct TLook {
  uint8_t Hair, Clothes, Legs;
};

// A person in the 24 x 32 cell at (X, Y) facing Direction (0 up, 1 right, 2 down, 3 left) in
// walking pattern Step (0 left foot forward, 1 standing, 2 right foot forward).
void PaintPerson(TCanvas& C, int X, int Y, int Direction, int Step, const TLook& L) {
  // The two stepping patterns lift the whole figure one pixel, since every Y below subtracts Bob.
  const int Bob = Step == 1 ? 0 : 1;
  C.Ellipse(X + 12, Y + 29, 7, 2, Shadow);
  // Legs and feet: the stepping leg reaches further down and out.
  const int LeftReach = Step == 0 ? 2 : 0, RightReach = Step == 2 ? 2 : 0;
  // On a left-foot step this leg grows two pixels and its foot, drawn below, drops the same two.
  C.Fill(X + 8, Y + 24 - Bob, 3, 5 + LeftReach, L.Legs);
  C.Fill(X + 13, Y + 24 - Bob, 3, 5 + RightReach, L.Legs);
  C.Fill(X + 7, Y + 28 - Bob + LeftReach, 4, 2, DarkBrown);
  C.Fill(X + 13, Y + 28 - Bob + RightReach, 4, 2, DarkBrown);
  // Body and arms, swinging against the legs.
  C.Fill(X + 6, Y + 14 - Bob, 12, 11, L.Clothes);
  // The arms swing against the legs: right foot forward (Step 2) lowers the left arm two pixels,
  // and left foot forward lowers the right arm.
  C.Fill(X + 4, Y + 15 - Bob + (Step == 2 ? 2 : 0), 2, 8, Skin);
  C.Fill(X + 18, Y + 15 - Bob + (Step == 0 ? 2 : 0), 2, 8, Skin);
  C.Fill(X + 6, Y + 21 - Bob, 12, 1, DarkBrown);
  // Head: hair over the top, eyes by the facing direction; from behind only hair shows.
  C.Disc(X + 12, Y + 8 - Bob, 6, Skin);
  C.Ellipse(X + 12, Y + 5 - Bob, 7, 4, L.Hair);
  // Facing up, a full hair disc covers the face just drawn, and no eyes are added.
  if (Direction == 0) {
    C.Disc(X + 12, Y + 8 - Bob, 6, L.Hair);
    return;
  }
  const int EyeY = Y + 9 - Bob;
  if (Direction == 2) {
    C.Fill(X + 9, EyeY, 2, 2, Black);
    C.Fill(X + 14, EyeY, 2, 2, Black);
  } else {
    // In profile one eye sits toward the facing side and a hair block covers the other side:
    // facing right, the eye is at X+15 and the hair spans X+6 to X+10.
    const bool Right = Direction == 1;
    C.Fill(Right ? X + 15 : X + 7, EyeY, 2, 2, Black);
    C.Fill(Right ? X + 6 : X + 13, Y + 3 - Bob, 5, 8, L.Hair);  // hair at the back of the head
  }
}

// Entry N is character N of the hero sheet and face N of the face set; the database's three actors
// use entries 0 to 2.
constexpr TLook Heroes[8] = {{Hair, Blue, Navy},     {Gold, Red, DarkBrown},   {Black, Green, DarkGreen},
                             {Orange, Purple, Navy}, {LightGrey, White, Grey}, {DarkRed, Cyan, Blue},
                             {Pink, Yellow, Brown},  {DarkBrown, Roof, Black}};
// Also used for faces 8 to 15.
constexpr TLook People[8] = {{Grey, Brown, DarkBrown}, {Hair, Green, DarkGreen}, {White, Purple, Navy},
                             {Gold, Pink, Red},        {Black, Stone, DarkGrey}, {Orange, SkyBlue, Blue},
                             {DarkBrown, Sand, Brown}, {Red, DarkGreen, Black}};

// Kind is the object's slot on the sheet, Stage its direction row 0 to 3 and Step its pattern
// column; a kind matching no case is drawn as a signpost.
void PaintObject(TCanvas& C, int X, int Y, int Kind, int Stage, int Step) {
  switch (Kind) {
    case ObjectChest:  // treasure chest, lid rising with the stage
      C.Fill(X + 4, Y + 16, 16, 12, Brown);
      C.Frame(X + 4, Y + 16, 16, 12, DarkBrown);
      // The lid rises two pixels a stage, starting 12, 10, 8 and then 6 pixels below the cell top.
      C.Fill(X + 4, Y + 12 - 2 * Stage, 16, 5, Orange);
      C.Frame(X + 4, Y + 12 - 2 * Stage, 16, 5, DarkBrown);
      C.Fill(X + 11, Y + 18, 2, 3, Gold);
      return;
    case ObjectDoor:  // door, swinging open
      C.Fill(X + 2, Y + 2, 20, 30, DarkGrey);
      // The leaf narrows four pixels a stage, from 16 to 4, and the knob follows its edge until
      // the last stage, which has none.
      C.Fill(X + 4, Y + 4, 16 - 4 * Stage, 28, Brown);
      if (Stage < 3) C.Put(X + 16 - 4 * Stage, Y + 18, Gold);
      return;
    case ObjectCrystal:
      C.Triangle(X + 6, Y + 4, 12, 12, false, Hue(Stage * 12 + Step * 4));
      C.Triangle(X + 6, Y + 16, 12, 12, true, Hue(Stage * 12 + Step * 4 + 24));
      C.Put(X + 11, Y + 10, White);
      return;
    case ObjectSparkle:
      C.Line(X + 12, Y + 8 + Step, X + 12, Y + 24 - Step, Yellow);
      C.Line(X + 4 + Step, Y + 16, X + 20 - Step, Y + 16, Yellow);
      C.Disc(X + 12, Y + 16, 1 + Stage % 2, White);
      return;
    case ObjectLever:  // lever, leaning with the stage
      C.Fill(X + 6, Y + 24, 12, 6, Stone);
      // The handle tip moves four pixels right each stage, from X+6 to X+18.
      C.Line(X + 12, Y + 24, X + 6 + 4 * Stage, Y + 12, DarkBrown);
      C.Disc(X + 6 + 4 * Stage, Y + 12, 2, Red);
      return;
    case ObjectPot:
      C.Disc(X + 12, Y + 22, 7, Roof);
      C.Fill(X + 9, Y + 12, 6, 4, Roof);
      return;
    case ObjectFlame:  // flame
      C.Ellipse(X + 12, Y + 20 - Step, 5, 8 + Stage % 2, Orange);
      C.Ellipse(X + 12, Y + 22 - Step, 3, 4, Yellow);
      return;
    default:  // signpost
      C.Fill(X + 3, Y + 6, 18, 10, Sand);
      C.Frame(X + 3, Y + 6, 18, 10, DarkBrown);
      C.Fill(X + 11, Y + 16, 3, 14, DarkBrown);
      return;
  }
}

// A deterministic pseudo-random sequence for scattered stars and sparks.
struct TScatter {
  uint32_t State;
  int Next(int N) {
    // A linear congruential step; the upper sixteen bits are used because the low bits of such a
    // generator cycle quickly. A fixed seed gives the same picture on every run.
    State = State * 1103515245u + 12345u;
    return int((State >> 16) % uint32_t(N));
  }
};

}  // namespace

TCanvas PaintCharSet(TCharSetKind Kind) {
  TCanvas C(288, 256);
  for (int Char = 0; Char < 8; ++Char)
    for (int Direction = 0; Direction < 4; ++Direction)
      for (int Step = 0; Step < 3; ++Step) {
        // Each character takes a 72 x 128 block, three 24-pixel steps across and four 32-pixel
        // directions down, with four blocks to a row: char 5, direction 2, step 1 starts at (96,
        // 192).
        const int X = (Char % 4) * 72 + Step * 24, Y = (Char / 4) * 128 + Direction * 32;
        // On the object sheet the direction row serves as the stage.
        if (Kind == TCharSetKind::Objects)
          PaintObject(C, X, Y, Char, Direction, Step);
        else
          PaintPerson(C, X, Y, Direction, Step, Kind == TCharSetKind::Heroes ? Heroes[Char] : People[Char]);
      }
  return C;
}

TCanvas PaintFaceSet() {
  TCanvas C(192, 192);
  for (int Face = 0; Face < 16; ++Face) {
    // Sixteen 48-pixel faces in a 4 x 4 grid; face 9 sits at (48, 96) and takes People[1]'s hair
    // and clothes.
    const int X = (Face % 4) * 48, Y = (Face / 4) * 48;
    C.Fill(X, Y, 48, 48, Hue(Face * 6 + 72));
    C.Frame(X, Y, 48, 48, Shadow, 2);
    const uint8_t HairInk = Face < 8 ? Heroes[Face].Hair : People[Face - 8].Hair;
    C.Ellipse(X + 24, Y + 41, 16, 6, Face < 8 ? Heroes[Face].Clothes : People[Face - 8].Clothes);
    C.Ellipse(X + 24, Y + 24, 12, 14, Skin);
    C.Ellipse(X + 24, Y + 14, 14, 7, HairInk);
    C.Fill(X + 10, Y + 14, 4, 14, HairInk);
    C.Fill(X + 34, Y + 14, 4, 14, HairInk);
    C.Fill(X + 17, Y + 22, 4, 4, Black);
    C.Fill(X + 27, Y + 22, 4, 4, Black);
    C.Put(X + 18, Y + 22, White);
    C.Put(X + 28, Y + 22, White);
    // Every third face, starting with face 0, gets the darker mouth.
    C.Fill(X + 21, Y + 32, 6, 2, Face % 3 == 0 ? DarkRed : Roof);
  }
  return C;
}

TCanvas PaintTitle() {
  TCanvas C(320, 240);
  C.Gradient(0, 0, 320, 160, WindowRamp, 8);
  // The stars and the grass blades draw from this one sequence, so changing the star count moves
  // every blade.
  TScatter S{7};
  for (int I = 0; I < 60; ++I) C.Put(S.Next(320), S.Next(120), I % 5 ? White : Yellow);
  C.Triangle(-40, 100, 200, 60, false, DarkGrey);
  C.Triangle(100, 80, 240, 80, false, Stone);
  C.Triangle(199, 80, 42, 14, false, White);  // snow on the highest peak
  C.Triangle(220, 110, 160, 50, false, DarkGrey);
  C.Fill(0, 160, 320, 80, DarkGreen);
  for (int I = 0; I < 40; ++I) C.Fill(S.Next(320), 165 + S.Next(70), 3, 1, Green);
  // The shadow goes first, two pixels down and right, and the white title is drawn over it.
  C.Text(89, 30, "KAVREN", Shadow, 4);
  C.Text(87, 28, "KAVREN", White, 4);
  C.Text(101, 64, "DEMO QUEST", Gold, 2);
  return C;
}

TCanvas PaintGameOver() {
  TCanvas C(320, 240);
  C.Fill(0, 0, 320, 240, Black);
  C.Text(54, 100, "GAME OVER", DarkRed, 4);
  C.Text(52, 98, "GAME OVER", Red, 4);
  return C;
}

TCanvas PaintMonster() {
  // A moss-green jelly with three eyes on stalks.
  TCanvas C(64, 56);
  C.Ellipse(32, 51, 28, 4, Shadow);
  C.Ellipse(32, 38, 28, 14, DarkGreen);
  C.Ellipse(30, 36, 24, 11, Green);
  for (int K = 0; K < 4; ++K) C.Disc(14 + 12 * K, 44 - (K % 2) * 3, 2, LightGreen);
  for (int Eye = 0; Eye < 3; ++Eye) {
    // The middle eye stands six pixels higher; the stalk feet spread outward, with the left one at
    // X-2 and the right one at X+2.
    const int X = 18 + 14 * Eye, Top = Eye == 1 ? 6 : 12;
    C.Line(X, Top + 4, X + (Eye - 1) * 2, 28, DarkGreen);
    C.Disc(X, Top + 2, 5, Yellow);
    C.Disc(X + 1, Top + 3, 2, Black);
  }
  return C;
}

TCanvas PaintBackdrop() {
  TCanvas C(320, 160);
  C.Gradient(0, 0, 320, 96, WindowRamp, 8);
  C.Fill(0, 96, 320, 64, Green);
  // Starting at -8 leaves a cut tree at the left edge, with a tree every 24 pixels after it.
  for (int X = -8; X < 320; X += 24) {
    C.Disc(X + 12, 88, 12, DarkGreen);
    C.Fill(X + 11, 92, 3, 8, DarkBrown);
  }
  TScatter S{11};
  for (int I = 0; I < 80; ++I) C.Fill(S.Next(320), 104 + S.Next(56), 2, 1, LightGreen);
  C.Ellipse(160, 132, 90, 14, Sand);
  return C;
}

TCanvas PaintBattleAnimation() {
  TCanvas C(480, 192);
  for (int K = 0; K < 10; ++K) {
    // Ten 96-pixel cells, five to a row over two rows; cell 7 is centred at (240, 144).
    const int Cx = (K % 5) * 96 + 48, Cy = (K / 5) * 96 + 48;
    const int R = 6 + 3 * K;  // up to 33: rays stay inside the 96 x 96 cell
    C.Disc(Cx, Cy, R, K < 5 ? Orange : Red);
    C.Disc(Cx, Cy, R * 2 / 3, K < 5 ? Yellow : Orange);
    C.Disc(Cx, Cy, R / 3, White);
    for (int Ray = 0; Ray < 8; ++Ray) {
      static constexpr int Dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, Dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
      const int L = R + 8;
      // Diagonal rays are scaled by 7/10, close to one over root two, so they end about as far out
      // as straight ones: in cell 9 L is 41, so a straight ray reaches 41 pixels and a diagonal
      // one 28 each way.
      C.Line(Cx, Cy, Cx + Dx[Ray] * L * (Dy[Ray] ? 7 : 10) / 10, Cy + Dy[Ray] * L * (Dx[Ray] ? 7 : 10) / 10,
             White);
    }
  }
  return C;
}

TCanvas PaintHealAnimation() {
  TCanvas C(480, 192);
  constexpr int Sparkles = 10;
  for (int K = 0; K < 10; ++K) {
    const int Cx = (K % 5) * 96 + 48, Cy = (K / 5) * 96 + 48;
    // The glow at the foot, widening while the sparkles leave it.
    if (K < 5) {
      C.Ellipse(Cx, Cy + 34, 12 + 4 * K, 3 + K / 2, Green);
      C.Ellipse(Cx, Cy + 34, 6 + 3 * K, 2, LightGreen);
    }
    // Each sparkle rises 7 pixels a cell from its own start; the last cells keep fewer.
    const int Shown = K < 6 ? Sparkles : Sparkles - 2 * (K - 5);
    for (int J = 0; J < Shown; ++J) {
      // Fixed offsets per sparkle: J*37 mod 61 spreads X over 60 pixels, and J*23 mod 20 staggers
      // the starts by up to 19; sparkle 3 in cell 4 lands at (Cx+20, Cy-1).
      const int X = Cx - 30 + J * 37 % 61, Y = Cy + 36 - J * 23 % 20 - 7 * K;
      // A sparkle that has risen more than 44 pixels above the centre is left out.
      if (Y < Cy - 44) continue;
      // Arm length cycles from 2 to 4 with J+K, so each sparkle changes size from cell to cell.
      const int Arm = 2 + (J + K) % 3;
      const uint8_t Ink = J % 3 == 0 ? White : J % 3 == 1 ? LightGreen : Green;
      C.Line(X - Arm - 1, Y, X + Arm + 1, Y, Ink);
      C.Line(X, Y - Arm - 1, X, Y + Arm + 1, Ink);
      C.Put(X, Y, White);
    }
  }
  return C;
}

}  // namespace demo
