/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
a%26b.htm	Fish &amp; chips	5k	11sr8s
long.html	Four-letter	uk	11t191
`);
