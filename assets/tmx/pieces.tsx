<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="pieces" tilewidth="90" tileheight="90" tilecount="6" columns="3">
 <image source="02.png" width="270" height="180"/>
 <tile id="0" type="target">
  <properties>
   <property name="piece" value="target: 3 clears"/>
   <property name="layer" value="props"/>
   <property name="clears" type="int" value="3"/>
  </properties>
 </tile>
 <tile id="1" type="target">
  <properties>
   <property name="piece" value="target: 2 clears"/>
   <property name="layer" value="props"/>
   <property name="clears" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="2" type="target">
  <properties>
   <property name="piece" value="target: 1 clear"/>
   <property name="layer" value="props"/>
   <property name="clears" type="int" value="1"/>
  </properties>
 </tile>
 <tile id="3" type="wall">
  <properties>
   <property name="piece" value="wooden wall: breaks after 2 clears next to it"/>
   <property name="layer" value="wall"/>
   <property name="hits" type="int" value="2"/>
  </properties>
 </tile>
 <tile id="4" type="ice">
  <properties>
   <property name="piece" value="ice: its tile cannot be swapped, breaks after 2 clears on it"/>
   <property name="layer" value="wall"/>
   <property name="hits" type="int" value="2"/>
  </properties>
 </tile>
</tileset>
