<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="ground" tilewidth="90" tileheight="90" tilecount="6" columns="6">
 <image source="01.png" width="540" height="90"/>
 <tile id="0" type="cell">
  <properties>
   <property name="piece" value="playable cell, world 1 light"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
 <tile id="1" type="cell">
  <properties>
   <property name="piece" value="playable cell, world 1 dark"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
 <tile id="2" type="cell">
  <properties>
   <property name="piece" value="playable cell, world 2 light"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
 <tile id="3" type="cell">
  <properties>
   <property name="piece" value="playable cell, worlds 2 and 3 dark"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
 <tile id="4" type="cell">
  <properties>
   <property name="piece" value="playable cell, world 3 light"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
 <tile id="5" type="stone">
  <properties>
   <property name="piece" value="stone: a cell no tile enters, never breaks"/>
   <property name="layer" value="base"/>
  </properties>
 </tile>
</tileset>
